#include "shell/window/dialogs/linecfgform.h"

#include "core/checkpoint.h"
#include "core/strholder.h"
#include "core/ui/formtranslator.h"
#include "core/ui/lngwindows.h"
#include "map/linetype.h"
#include "map/polyline.h"
#include "shell/window/dialogs/objectdialogs.h"
#include "shell/window/options/cfgwidgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvix {

namespace {

const QString FormName = QStringLiteral("CfgLineForm");

// The picture of a style button: a short line in that pen style.
QIcon StyleIcon(int style)
{
    static constexpr Qt::PenStyle Styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                              Qt::DashDotDotLine};
    QPixmap pixmap(40, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::black, 1, Styles[style]));
    painter.drawLine(2, 6, 38, 6);
    return QIcon(pixmap);
}

} // namespace

TCfgLineForm::TCfgLineForm(const TPolyLine* line, bool viewOnly, QWidget* parent) : QDialog(parent)
{
    setObjectName(FormName);
    setWindowTitle(QStringLiteral("Line Properties"));
    auto* styleRow = new QHBoxLayout;
    styles_ = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("sbStyle%1").arg(i));
        button->setCheckable(true);
        button->setIcon(StyleIcon(i));
        button->setIconSize(QSize(40, 12));
        styles_->addButton(button, i);
        styleRow->addWidget(button);
    }
    styleRow->addStretch(1);
    edColor_ = new TColorButton(QStringLiteral("edColor"), this);
    edThickness_ = new QSpinBox(this);
    edThickness_->setObjectName(QStringLiteral("edThickness"));
    edThickness_->setRange(1, TPolyLine::MaxThickness);
    edType_ = new QComboBox(this);
    edType_->setObjectName(QStringLiteral("edType"));
    auto* btTypes = new QPushButton(QStringLiteral("Configure types of lines"), this);
    btTypes->setObjectName(QStringLiteral("btConfigureTypes"));
    edLength_ = new QSpinBox(this);
    edLength_->setObjectName(QStringLiteral("edLength"));
    edLength_->setRange(0, 100'000'000);
    auto* lengthNote = new QLabel(QStringLiteral("(Usually - length of cable in meters)"), this);
    lengthNote->setObjectName(QStringLiteral("lbLengthNote"));
    cbDate_ = new QCheckBox(QStringLiteral("Cabining date"), this);
    cbDate_->setObjectName(QStringLiteral("cbCabiningDate"));
    edDate_ = new QDateEdit(this);
    edDate_->setObjectName(QStringLiteral("edCabiningDate"));
    edDate_->setCalendarPopup(true);
    hint_ = new THintEditor(QStringLiteral("edHint"), this);

    auto label = [this](const char* name, const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setBuddy(buddy);
        return l;
    };
    auto* form = new QFormLayout;
    form->addRow(styleRow);
    form->addRow(label("lbColor", QStringLiteral("&Color:"), edColor_), edColor_);
    form->addRow(label("lbThickness", QStringLiteral("&Thickness:"), edThickness_), edThickness_);
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(edType_, 1);
    typeRow->addWidget(btTypes);
    form->addRow(label("lbType", QStringLiteral("&Type:"), edType_), typeRow);
    auto* lengthRow = new QHBoxLayout;
    lengthRow->addWidget(edLength_);
    lengthRow->addWidget(lengthNote, 1);
    form->addRow(label("lbLength", QStringLiteral("&Length:"), edLength_), lengthRow);
    form->addRow(cbDate_, edDate_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(label("lbHint", QStringLiteral("Text in hint:"), hint_->Editor()));
    layout->addWidget(hint_, 1);
    buttons_ = AddOkCancel(*this, *layout, QStringLiteral("LineProps"));
    resize(460, 480);
    Process(this);

    connect(cbDate_, &QCheckBox::toggled, edDate_, &QDateEdit::setEnabled);
    connect(btTypes, &QPushButton::clicked, this, [this] {
        const int chosen = edType_->currentData().toInt();
        if (configureTypes_ && configureTypes_())
            FillTypes(chosen);
    });

    const TLineCfgValues values = line ? TLineCfgValues::Read(*line) : TLineCfgValues();
    if (QAbstractButton* style = styles_->button(values.Style))
        style->setChecked(true);
    edColor_->SetColor(values.Color);
    edThickness_->setValue(values.Thickness);
    FillTypes(values.TypeId);
    edLength_->setValue(values.Length);
    const QDate today = QDate::currentDate();
    cbDate_->setChecked(!values.CabiningDate.isEmpty());
    edDate_->setDate(values.CabiningDate.isEmpty() ? today : ParseCabiningDate(values.CabiningDate, today));
    edDate_->setEnabled(cbDate_->isChecked());
    hint_->SetMarkup(values.HintText);

    if (viewOnly) {
        for (QAbstractButton* b : styles_->buttons())
            b->setEnabled(false);
        for (QWidget* w : std::initializer_list<QWidget*>{edColor_, edThickness_, edType_, btTypes, edLength_,
                                                          cbDate_, edDate_})
            w->setEnabled(false);
        hint_->SetReadOnly(true);
        ShowViewOnly(*this, buttons_);
    }
}

void TCfgLineForm::FillTypes(int selectId)
{
    edType_->clear();
    edType_->addItem(GetItem(QStringLiteral("Undefined")), 0);
    for (const auto& type : LineTypes())
        edType_->addItem(type->Name, type->Id);
    const int index = edType_->findData(selectId);
    edType_->setCurrentIndex(index < 0 ? 0 : index);
}

TLineCfgValues TCfgLineForm::Values() const
{
    TLineCfgValues values;
    values.Style = std::max(0, styles_->checkedId());
    values.Color = edColor_->Color();
    values.Thickness = edThickness_->value();
    values.TypeId = edType_->currentData().toInt();
    values.Length = edLength_->value();
    values.CabiningDate = cbDate_->isChecked() ? CabiningDateToStr(edDate_->date()) : QString();
    values.HintText = hint_->Markup();
    return values;
}

bool ConfigureLine(QWidget* parent, TMap& map, TPolyLine& line, bool viewOnly, TObjectDialogHost* host)
{
    Checkpoint("PLU.CLConfigureLine");
    TCfgLineForm form(&line, viewOnly, parent);
    if (host && host->ConfigureLineTypes)
        form.SetConfigureTypes(host->ConfigureLineTypes);
    if (form.exec() != QDialog::Accepted || viewOnly)
        return false;
    form.Values().ApplyTo(map, line);
    return true;
}

bool ChangeLineColor(QWidget* parent, TMap& map, TPolyLine& line)
{
    Checkpoint("PLU.CLCChangeLineColor");
    const QColor chosen = QColorDialog::getColor(ToQColor(line.Color), parent);
    const std::optional<TColor> color = chosen.isValid() ? std::optional<TColor>(FromQColor(chosen)) : std::nullopt;
    ApplyLineColor(map, line, color);
    return color.has_value();
}

void RegisterLineCfgLngWindow()
{
    RegisterLngWindow({TLngWindowOrder::LineProperties, FormName,
                       [] { return std::unique_ptr<QWidget>(std::make_unique<TCfgLineForm>(nullptr, false)); }, false});
}

} // namespace corvix
