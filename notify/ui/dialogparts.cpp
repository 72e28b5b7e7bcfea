#include "notify/ui/dialogparts.h"

#include "core/filenames.h"
#include "core/userinterface.h"

#include <QBoxLayout>
#include <QDesktopServices>
#include <QDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QUrl>

namespace corvix {

QPushButton* AddDialogButtons(QDialog* dialog, QBoxLayout* layout, const QString& helpTopic)
{
    auto* help = new QPushButton(QStringLiteral("&Help"), dialog);
    help->setObjectName(QStringLiteral("btHelp"));
    auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("btOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("btCancel"));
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

} // namespace corvix
