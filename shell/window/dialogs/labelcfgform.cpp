#include "shell/window/dialogs/labelcfgform.h"

#include "core/checkpoint.h"
#include "core/ui/formtranslator.h"
#include "core/ui/lngwindows.h"
#include "map/grlabel.h"
#include "shell/window/options/cfgwidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace corvix {

namespace {

const QString FormName = QStringLiteral("GrLabelCfgForm");

// The text field: Escape closes the dialog as cancelled (a plain text edit
// would keep the key), Ctrl+A selects all as usual.
class TLabelTextEdit : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape) {
            event->ignore();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
};

} // namespace

TGrLabelCfgForm::TGrLabelCfgForm(const TGrLabel* label, bool viewOnly, QWidget* parent)
    : QDialog(parent), viewOnly_(viewOnly)
{
    setObjectName(FormName);
    setWindowTitle(QStringLiteral("Label Properties"));
    edText_ = new TLabelTextEdit(this);
    edText_->setObjectName(QStringLiteral("edText"));
    cbAutoSize_ = new QCheckBox(QStringLiteral("Auto size"), this);
    cbAutoSize_->setObjectName(QStringLiteral("cbAutoSize"));

    auto* align = new QGroupBox(QStringLiteral("Align"), this);
    align->setObjectName(QStringLiteral("gbAlign"));
    edHAlign_ = new QComboBox(align);
    edHAlign_->setObjectName(QStringLiteral("edHAlign"));
    edHAlign_->addItems({QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")});
    edVAlign_ = new QComboBox(align);
    edVAlign_->setObjectName(QStringLiteral("edVAlign"));
    edVAlign_->addItems({QStringLiteral("Top"), QStringLiteral("Center"), QStringLiteral("Bottom")});
    auto* lbHAlign = new QLabel(QStringLiteral("Horizontal"), align);
    lbHAlign->setObjectName(QStringLiteral("lbHAlign"));
    lbHAlign->setBuddy(edHAlign_);
    auto* lbVAlign = new QLabel(QStringLiteral("Vertical"), align);
    lbVAlign->setObjectName(QStringLiteral("lbVAlign"));
    lbVAlign->setBuddy(edVAlign_);
    auto* alignLayout = new QGridLayout(align);
    alignLayout->addWidget(lbHAlign, 0, 0);
    alignLayout->addWidget(edHAlign_, 0, 1);
    alignLayout->addWidget(lbVAlign, 1, 0);
    alignLayout->addWidget(edVAlign_, 1, 1);

    btFont_ = new QPushButton(QStringLiteral("Font"), this);
    btFont_->setObjectName(QStringLiteral("btFont"));
    MarkAsFontButton(btFont_);
    cbBrush_ = new QCheckBox(QStringLiteral("Brush"), this);
    cbBrush_->setObjectName(QStringLiteral("cbBrush"));
    edBrushColor_ = new TColorButton(QStringLiteral("edBrushColor"), this);
    edShadow_ = new QSpinBox(this);
    edShadow_->setObjectName(QStringLiteral("edShadow"));
    edShadow_->setRange(0, 100);
    auto* lbShadow = new QLabel(QStringLiteral("Shadow"), this);
    lbShadow->setObjectName(QStringLiteral("lbShadow"));
    lbShadow->setBuddy(edShadow_);
    cbFrame_ = new QCheckBox(QStringLiteral("Frame"), this);
    cbFrame_->setObjectName(QStringLiteral("cbFrame"));
    edFrameColor_ = new TColorButton(QStringLiteral("edFrameColor"), this);
    edThickness_ = new QSpinBox(this);
    edThickness_->setObjectName(QStringLiteral("edThickness"));
    edThickness_->setRange(1, TGrLabel::MaxFrameThickness);
    auto* lbThickness = new QLabel(QStringLiteral("&Thickness"), this);
    lbThickness->setObjectName(QStringLiteral("lbThickness"));
    lbThickness->setBuddy(edThickness_);

    auto* grid = new QGridLayout;
    grid->addWidget(cbBrush_, 0, 0);
    grid->addWidget(edBrushColor_, 0, 1);
    grid->addWidget(lbShadow, 0, 2);
    grid->addWidget(edShadow_, 0, 3);
    grid->addWidget(cbFrame_, 1, 0);
    grid->addWidget(edFrameColor_, 1, 1);
    grid->addWidget(lbThickness, 1, 2);
    grid->addWidget(edThickness_, 1, 3);
    auto* side = new QVBoxLayout;
    side->addWidget(cbAutoSize_);
    side->addWidget(align);
    side->addWidget(btFont_);
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(edText_, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(grid);
    buttons_ = AddOkCancel(*this, *layout, QStringLiteral("LabelProp"));
    resize(460, 320);
    Process(this);

    const TLabelCfgValues values = label ? TLabelCfgValues::Read(*label) : TLabelCfgValues();
    font_ = values.Font;
    edText_->setPlainText(QString(values.Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    cbAutoSize_->setChecked(values.AutoSize);
    edHAlign_->setCurrentIndex(values.HAlign);
    edVAlign_->setCurrentIndex(values.VAlign);
    cbBrush_->setChecked(values.Brush);
    edBrushColor_->SetColor(values.BrushColor);
    edShadow_->setValue(values.Shadow);
    cbFrame_->setChecked(values.Frame);
    edFrameColor_->SetColor(values.FrameColor);
    edThickness_->setValue(values.FrameThickness);

    connect(cbBrush_, &QCheckBox::toggled, this, &TGrLabelCfgForm::UpdateEnabled);
    connect(cbFrame_, &QCheckBox::toggled, this, &TGrLabelCfgForm::UpdateEnabled);
    connect(btFont_, &QPushButton::clicked, this, [this] {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, font_.ToQFont(), this);
        if (ok)
            font_ = FontFromDialog(font_, chosen);
    });
    if (viewOnly_) {
        edText_->setReadOnly(true);
        for (QWidget* w : std::initializer_list<QWidget*>{cbAutoSize_, edHAlign_, edVAlign_, btFont_, cbBrush_, cbFrame_})
            w->setEnabled(false);
        ShowViewOnly(*this, buttons_);
    }
    UpdateEnabled();
}

void TGrLabelCfgForm::UpdateEnabled()
{
    const bool brush = cbBrush_->isEnabled() && cbBrush_->isChecked();
    edBrushColor_->setEnabled(brush);
    edShadow_->setEnabled(brush);
    const bool frame = cbFrame_->isEnabled() && cbFrame_->isChecked();
    edFrameColor_->setEnabled(frame);
    edThickness_->setEnabled(frame);
}

TLabelCfgValues TGrLabelCfgForm::Values() const
{
    TLabelCfgValues values;
    values.Text = edText_->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
    values.Font = font_;
    values.AutoSize = cbAutoSize_->isChecked();
    values.HAlign = edHAlign_->currentIndex();
    values.VAlign = edVAlign_->currentIndex();
    values.Brush = cbBrush_->isChecked();
    values.BrushColor = edBrushColor_->Color();
    values.Shadow = edShadow_->value();
    values.Frame = cbFrame_->isChecked();
    values.FrameColor = edFrameColor_->Color();
    values.FrameThickness = edThickness_->value();
    return values;
}

bool ConfigureLabel(QWidget* parent, TMap& map, TGrLabel& label, bool viewOnly)
{
    Checkpoint("GLU.CLConfigureLabel");
    TGrLabelCfgForm form(&label, viewOnly, parent);
    if (form.exec() != QDialog::Accepted || viewOnly)
        return false;
    form.Values().ApplyTo(map, label);
    return true;
}

bool ChangeLabelFont(QWidget* parent, TMap& map, TGrLabel& label)
{
    Checkpoint("GLU.CLFChangeLabelFont");
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, label.Font.ToQFont(), parent);
    ApplyLabelFont(map, label, ok ? std::optional<TFontSpec>(FontFromDialog(label.Font, chosen)) : std::nullopt);
    return ok;
}

void RegisterLabelCfgLngWindow()
{
    RegisterLngWindow({TLngWindowOrder::LabelProperties, FormName,
                       [] { return std::unique_ptr<QWidget>(std::make_unique<TGrLabelCfgForm>(nullptr, false)); },
                       false});
}

} // namespace corvix
