#include "core/ui/dialogparts.h"

#include "core/ui/helptopic.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace corvix {

QPushButton* AddDialogButtons(QDialog* dialog, QBoxLayout* layout, const QString& helpTopic)
{
    auto* help = Named(new QPushButton(QStringLiteral("&Help"), dialog), "btHelp");
    auto* ok = Named(new QPushButton(QStringLiteral("OK"), dialog), "btOK");
    ok->setDefault(true);
    auto* cancel = Named(new QPushButton(QStringLiteral("Cancel"), dialog), "btCancel");
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(help, &QPushButton::clicked, dialog, [helpTopic] { ShowHelpTopic(helpTopic); });
    SetHelpTopic(*dialog, helpTopic);
    auto* row = new QHBoxLayout;
    row->addWidget(help);
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    return ok;
}

QCheckBox* AddCheckBox(QWidget* parent, QLayout* into, const char* name, const char* text, bool on)
{
    auto* box = Named(new QCheckBox(QString::fromLatin1(text), parent), name);
    box->setChecked(on);
    into->addWidget(box);
    return box;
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
