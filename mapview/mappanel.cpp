#include "mapview/mappanel.h"

#include "core/strholder.h"
#include "map/map.h"
#include "mapview/maptabs.h"
#include "mapview/mapview.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvix {

TMapPanel::TMapPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MapPanel"));
    auto* layout = new QVBoxLayout(this); // owned by this widget
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* row = new QHBoxLayout(); // owned by the outer layout
    row->setContentsMargins(0, 0, 0, 0);
    tabs_ = new TMapTabs(this);
    closeButton_ = new QToolButton(this);
    closeButton_->setObjectName(QStringLiteral("btCloseMap"));
    closeButton_->setToolTip(QStringLiteral("Close current map"));
    closeButton_->setAutoRaise(true);
    closeButton_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    row->addWidget(tabs_, 1);
    row->addWidget(closeButton_);
    layout->addLayout(row);
    view_ = new TMapView(this);
    layout->addWidget(view_, 1);

    connect(tabs_, &TMapTabs::MapChosen, this, [this](TMap* map) {
        SelectMap(map, false);
        Q_EMIT TabSwitched(map);
    });
    connect(tabs_, &TMapTabs::CloseCurrentMapRequested, this, &TMapPanel::CloseCurrentMapRequested);
    connect(closeButton_, &QToolButton::clicked, this, [this] {
        Q_EMIT CloseCurrentMapRequested();
        tabs_->setFocus();
    });
}

void TMapPanel::SelectMap(TMap* map, bool force)
{
    if (!map)
        return;
    Q_EMIT StatusText(GetItem(QStringLiteral("Opening")));
    const TMapSwitch result = view_->ShowMap(*map);
    tabs_->UpdateMapsTabs();
    Q_EMIT MapSelected(map, result.Changed, force, result.WasClosed);
}

} // namespace corvix
