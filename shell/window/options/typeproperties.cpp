#include "shell/window/options/typeproperties.h"

#include "core/checkpoint.h"
#include "core/strholder.h"
#include "core/ui/formtranslator.h"
#include "map/linetype.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvix {

namespace {

// The dialog frame: a form of rows above OK and Cancel.
class TTypeCfgForm : public QDialog {
public:
    TTypeCfgForm(const QString& caption, QWidget* parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("TypeCfgForm"));
        setWindowTitle(caption);
        form = new QFormLayout;
        auto* btOK = new QPushButton(QStringLiteral("OK"), this);
        btOK->setObjectName(QStringLiteral("btOK"));
        btOK->setDefault(true);
        auto* btCancel = new QPushButton(QStringLiteral("Cancel"), this);
        btCancel->setObjectName(QStringLiteral("btCancel"));
        connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
        connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(btOK);
        buttons->addWidget(btCancel);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(form);
        layout->addStretch(1);
        layout->addLayout(buttons);
        setMinimumWidth(380);
    }

    QLineEdit* AddEdit(const QString& name, const QString& label, const QString& text)
    {
        auto* edit = new QLineEdit(text, this);
        edit->setObjectName(name);
        auto* caption = new QLabel(label, this);
        caption->setObjectName(QStringLiteral("lb") + name.mid(2));
        caption->setBuddy(edit);
        form->addRow(caption, edit);
        return edit;
    }

    QFormLayout* form = nullptr;
};

} // namespace

bool EditLineTypeProperties(TLineType& type, QWidget* parent)
{
    Checkpoint("CFU.ELTPEditLineTypeProperties");
    TTypeCfgForm dialog(GetItem(QStringLiteral("LineTypeProperties")), parent);
    QLineEdit* name = dialog.AddEdit(QStringLiteral("edName"), QStringLiteral("&Name:"), type.Name);
    Process(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (!name->text().trimmed().isEmpty())
        type.Name = name->text().trimmed();
    return true;
}

} // namespace corvix
