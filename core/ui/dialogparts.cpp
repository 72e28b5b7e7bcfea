#include "core/ui/dialogparts.h"

#include "core/filenames.h"
#include "core/userinterface.h"

#include <QBoxLayout>
#include <QDesktopServices>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace corvix {

QPushButton* AddDialogButtons(QDialog* dialog, QBoxLayout* layout, const QString& helpTopic)
{
    auto* help = Named(new QPushButton(QStringLiteral("&Help"), dialog), "btHelp");
    auto* ok = Named(new QPushButton(QStringLiteral("OK"), dialog), "btOK");
    ok->setDefault(true);
    auto* cancel = Named(new QPushButton(QStringLiteral("Cancel"), dialog), "btCancel");
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(help, &QPushButton::clicked, dialog, [helpTopic] { OpenHelpTopic(helpTopic); });
    auto* row = new QHBoxLayout;
    row->addWidget(help);
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    return ok;
}

void OpenHelpTopic(const QString& topic)
{
    const QString page = AbsoluteFileName(QStringLiteral("Help\\") + topic + QStringLiteral(".htm"));
    if (!QFileInfo::exists(page)) {
        ShowMessage(MessageKind::Error, QStringLiteral("Help file not found (\"%1\")").arg(page));
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(page));
}

QLabel* BuddyLabel(const char* name, const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = Named(new QLabel(text, parent), name);
    label->setBuddy(buddy);
    return label;
}

void EnableWithLabel(QWidget* widget, bool enabled)
{
    widget->setEnabled(enabled);
    for (QLabel* label : widget->window()->findChildren<QLabel*>())
        if (label->buddy() == widget)
            label->setEnabled(enabled);
}

} // namespace corvix
