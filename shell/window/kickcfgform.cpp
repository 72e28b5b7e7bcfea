#include "shell/window/kickcfgform.h"

#include "core/checkpoint.h"
#include "core/ui/dialogparts.h"
#include "core/ui/helptopic.h"
#include "core/ui/lngwindows.h"
#include "watcher/kickcfg.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace corvix {

namespace {

const QString FormName = QStringLiteral("KickCfgForm");
const QString HelpTopic = QStringLiteral("Kick");

// A mask edit: enabled with the window colour, disabled with the button face.
void SetMaskEnabled(QLineEdit* edit, bool enabled)
{
    edit->setEnabled(enabled);
    QPalette palette = edit->palette();
    const QColor color = QApplication::palette().color(QPalette::Active, enabled ? QPalette::Base : QPalette::Button);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, color);
    edit->setPalette(palette);
}

// The label under the masks opens the help on a click.
class TMaskHint : public QLabel {
public:
    TMaskHint(const QString& text, QWidget* parent) : QLabel(text, parent)
    {
        setObjectName(QStringLiteral("lbMaskHint"));
        setCursor(Qt::PointingHandCursor);
        QPalette p = palette();
        p.setColor(QPalette::WindowText, Qt::blue);
        setPalette(p);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QLabel::mouseReleaseEvent(event);
        ShowHelpTopic(HelpTopic);
    }
};

} // namespace

TKickCfgForm::TKickCfgForm(const TKick& kick, QWidget* parent) : QDialog(parent), kick_(kick)
{
    Checkpoint("KCF.TKCF.FormCreate");
    setObjectName(FormName);
    setWindowTitle(QStringLiteral("Item Properties"));
    const TKickCfgValues values = KickCfgValues(kick);

    cbUse_ = Named(new QCheckBox(QStringLiteral("&Use"), this), "cbUse");
    cbUse_->setChecked(values.Use);

    auto* computer = Named(new QGroupBox(QStringLiteral("Computer name"), this), "gbComputer");
    rbAllComputers_ = Named(new QRadioButton(QStringLiteral("&All"), computer), "rbAllComputers");
    rbComputer_ = Named(new QRadioButton(QStringLiteral("&Specified"), computer), "rbComputer");
    edComputer_ = Named(new QLineEdit(values.ComputerMask, computer), "edComputer");
    (values.ComputerSpecified ? rbComputer_ : rbAllComputers_)->setChecked(true);
    auto* cl = new QHBoxLayout(computer);
    cl->addWidget(rbAllComputers_);
    cl->addWidget(rbComputer_);
    cl->addWidget(edComputer_, 1);

    auto* user = Named(new QGroupBox(QStringLiteral("User name"), this), "gbUser");
    rbAllUsers_ = Named(new QRadioButton(QStringLiteral("A&ll"), user), "rbAllUsers");
    rbUser_ = Named(new QRadioButton(QStringLiteral("Spe&cified"), user), "rbUser");
    edUser_ = Named(new QLineEdit(values.UserMask, user), "edUser");
    (values.UserSpecified ? rbUser_ : rbAllUsers_)->setChecked(true);
    auto* ul = new QHBoxLayout(user);
    ul->addWidget(rbAllUsers_);
    ul->addWidget(rbUser_);
    ul->addWidget(edUser_, 1);

    auto* hint = new TMaskHint(QStringLiteral("Mask: * - any chars; ? - any char; | - exclude"), this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cbUse_);
    layout->addWidget(computer);
    layout->addWidget(user);
    layout->addWidget(hint);
    AddDialogButtons(this, layout, HelpTopic);

    connect(cbUse_, &QCheckBox::toggled, this, &TKickCfgForm::UpdateEnabled);
    for (QRadioButton* r : {rbAllComputers_, rbAllUsers_})
        connect(r, &QRadioButton::toggled, this, &TKickCfgForm::UpdateEnabled);
    // Choosing "Specified" is followed by typing the mask.
    connect(rbComputer_, &QRadioButton::clicked, this, [this] {
        UpdateEnabled();
        edComputer_->setFocus();
    });
    connect(rbUser_, &QRadioButton::clicked, this, [this] {
        UpdateEnabled();
        edUser_->setFocus();
    });
    UpdateEnabled();
}

void TKickCfgForm::UpdateEnabled()
{
    const TKickCfgEnabled on = KickCfgEnabled(cbUse_->isChecked(), rbComputer_->isChecked(), rbUser_->isChecked());
    for (QRadioButton* r : {rbAllComputers_, rbComputer_, rbAllUsers_, rbUser_})
        r->setEnabled(on.Radios);
    SetMaskEnabled(edComputer_, on.ComputerMask);
    SetMaskEnabled(edUser_, on.UserMask);
}

TKick TKickCfgForm::Result() const
{
    return ApplyKickCfg(kick_, {cbUse_->isChecked(), rbComputer_->isChecked(), edComputer_->text().trimmed(),
                                rbUser_->isChecked(), edUser_->text().trimmed()});
}

bool ConfigureKick(TKick& kick, QWidget* parent)
{
    Checkpoint("SOU.TK.Configure");
    TKickCfgForm form(kick, parent);
    if (form.exec() != QDialog::Accepted)
        return false;
    kick = form.Result();
    return true;
}

void RegisterKickCfgLngWindow()
{
    RegisterLngWindow({TLngWindowOrder::KickItemProperties, FormName,
                       [] { return std::unique_ptr<QWidget>(std::make_unique<TKickCfgForm>(TKick{})); }, false});
}

} // namespace corvix
