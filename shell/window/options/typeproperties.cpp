#include "shell/window/options/typeproperties.h"

#include "core/checkpoint.h"
#include "core/filenames.h"
#include "core/strholder.h"
#include "shell/window/options/cfgwidgets.h"
#include "core/ui/formtranslator.h"
#include "map/devicetypes.h"
#include "map/linetype.h"

#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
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

    QLineEdit* AddPicture(const QString& name, const QString& label, const QString& file, TFileFilter* filter)
    {
        auto* edit = new QLineEdit(file, this);
        edit->setObjectName(name);
        QToolButton* browse = nullptr;
        QWidget* row = EditWithBrowseButton(edit, &browse, this);
        auto* caption = new QLabel(label, this);
        caption->setObjectName(QStringLiteral("lb") + name.mid(2));
        caption->setBuddy(edit);
        form->addRow(caption, row);
        connect(browse, &QToolButton::clicked, this, [this, edit, filter] {
            const QString chosen = QFileDialog::getOpenFileName(this, QString(), AbsoluteFileName(edit->text()),
                                                                filter->QtFilter());
            if (!chosen.isEmpty())
                edit->setText(RelativeFileName(chosen));
        });
        return edit;
    }

    QFormLayout* form = nullptr;
};

} // namespace

bool EditDeviceTypeProperties(TGroup& type, QWidget* parent)
{
    Checkpoint("CFU.EDTPEditDeviceTypeProperties");
    TTypeCfgForm dialog(QStringLiteral("Device Type Properties"), parent);
    auto* pictures = new TFileFilter(QStringLiteral("odPicture"),
                                     QStringLiteral("Pictures|*.gif *.png *.bmp *.jpg *.jpeg|All files|*"), &dialog);
    QLineEdit* name = dialog.AddEdit(QStringLiteral("edName"), QStringLiteral("&Name:"), type.Name);
    QLineEdit* main = dialog.AddPicture(QStringLiteral("edMainImage"), GetItem(QStringLiteral("MainImage")) + u':',
                                        type.MainImageFileName(), pictures);
    QLineEdit* ping = dialog.AddPicture(QStringLiteral("edPingImage"), GetItem(QStringLiteral("PingImage")) + u':',
                                        type.PingImageFileName(), pictures);
    auto* pollMode = new QComboBox(&dialog);
    pollMode->setObjectName(QStringLiteral("cbPollMode"));
    pollMode->addItems({QStringLiteral("Always shown as on"), QStringLiteral("Follows the bound device"),
                        QStringLiteral("Checked")});
    pollMode->setCurrentIndex(std::min<int>(type.PollMode, TGroup::PollCheck));
    auto* pollLabel = new QLabel(QStringLiteral("&Polling:"), &dialog);
    pollLabel->setObjectName(QStringLiteral("lbPollMode"));
    pollLabel->setBuddy(pollMode);
    dialog.form->addRow(pollLabel, pollMode);
    Process(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (!name->text().trimmed().isEmpty())
        type.Name = name->text().trimmed();
    type.SetMainImageFileName(main->text().trimmed());
    type.SetPingImageFileName(ping->text().trimmed());
    type.PollMode = static_cast<unsigned char>(pollMode->currentIndex());
    return true;
}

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
