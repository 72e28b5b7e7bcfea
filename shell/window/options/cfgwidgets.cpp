#include "shell/window/options/cfgwidgets.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

namespace corvix {

TColorButton::TColorButton(const QString& name, QWidget* parent) : QToolButton(parent)
{
    setObjectName(name);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(QSize(40, 14));
    connect(this, &QToolButton::clicked, this, &TColorButton::Choose);
    SetColor(color_);
}

void TColorButton::SetColor(TColor color)
{
    color_ = color;
    QPixmap swatch(iconSize());
    swatch.fill(ToQColor(color));
    setIcon(QIcon(swatch));
}

void TColorButton::Choose()
{
    const QColor chosen = QColorDialog::getColor(ToQColor(color_), this);
    if (!chosen.isValid())
        return;
    SetColor(FromQColor(chosen));
    Q_EMIT ColorChosen(color_);
}

QWidget* EditWithBrowseButton(QLineEdit* edit, QToolButton** button, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    edit->setParent(row);
    layout->addWidget(edit, 1);
    auto* browse = new QToolButton(row);
    QString name = edit->objectName();
    if (name.startsWith(QStringLiteral("ed")))
        name.remove(0, 2);
    browse->setObjectName(QStringLiteral("bt") + name);
    browse->setText(QStringLiteral("..."));
    // Icon-only style: without an icon it draws its "..." text, and the
    // language file gets only its hint.
    browse->setToolButtonStyle(Qt::ToolButtonIconOnly);
    layout->addWidget(browse);
    if (button)
        *button = browse;
    return row;
}

void SetEnabledWithLabel(QWidget* widget, bool enabled)
{
    widget->setEnabled(enabled);
    QWidget* window = widget->window();
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->buddy() == widget)
            label->setEnabled(enabled);
}

} // namespace corvix
