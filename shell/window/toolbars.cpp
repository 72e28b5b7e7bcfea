#include "shell/window/toolbars.h"

#include "core/checkpoint.h"
#include "core/config.h"
#include "core/filenames.h"
#include "core/inifile.h"
#include "core/strholder.h"
#include "core/userinterface.h"
#include "shell/window/customizeform.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QMenuBar>
#include <QMimeData>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace corvix {

namespace {

const QString ToolBarFile = QStringLiteral("ToolBar.ini");

struct TDesignedBar {
    const char* name;
    const char* toggle;
    const char* caption;
    bool visible;
    int width;
    bool rowBreak;
    std::vector<const char*> items;
};

// The designed layout.  Commands the window does not have are left out.
const std::vector<TDesignedBar>& Design()
{
    static const std::vector<TDesignedBar> design = {
        {"tbGeneral", "actToolBarGeneral", "&General", true, 178, true,
         {"actWizard", "actNew", "actOpen", "actSave", "actOptions", "actBack"}},
        {"tbEdit", "actToolBarEdit", "&Edit", true, 197, false,
         {"actViewEditMode", "actUndo", "actRedo", "actCut", "actCopy", "actPaste", "actDelete"}},
        {"tbTools", "actToolBarTools", "&Tools", true, 255, false,
         {"actPing", "actPause", "actNotifications", "actScan", "actSentrel"}},
        {"tbAlign", "actToolBarAlign", "&Align", false, 634, true,
         {"actAlignLeft", "actAlignRight", "actAlignTop", "actAlignBottom", "actAlignCenterHor", "actAlignCenterVert",
          "actArrangeByHorizontal", "actArrangeByVertical"}},
        {"tbRotate", "actToolbarRotate", "&Rotate", false, 634, true,
         {"actMirror", "actFlip", "actRotateClockwise", "actRotateCounterClockwise"}},
        {"tbDevice", "actToolBarDevice", "&Device", false, 634, true,
         {"actOpenDevice", "actOpenInTotalCmd", "actOpenInFAR", "actPingSelected", "actTraceRoute", "actSuspendPing",
          "actResumePing", "actConfigDevice"}},
        {"tbLine", "actToolBarLine", "&Line", false, 634, true,
         {"actAddLine", "actSelectLineNode", "actAddNode", "actChangeLineColor", "actConfigLine"}},
    };
    return design;
}

const QString Separator = QStringLiteral("-");

} // namespace

TToolBars::TToolBars(QMainWindow& window, QMenu* openDropDown)
    : QObject(&window), window_(window), openDropDown_(openDropDown)
{
    for (const TDesignedBar& d : Design()) {
        auto* bar = new QToolBar(QString(QString::fromLatin1(d.caption)).remove(u'&'), &window_);
        bar->setObjectName(QString::fromLatin1(d.name));
        bar->setFloatable(false);
        bar->setMinimumHeight(28);
        bar->setIconSize(QSize(24, 24));
        bars_.push_back(bar);
        widths_.push_back(d.width);

        auto* toggle = new QAction(QString::fromLatin1(d.caption), this);
        toggle->setObjectName(QString::fromLatin1(d.toggle));
        toggle->setCheckable(true);
        connect(toggle, &QAction::triggered, this, [this, bar] {
            Checkpoint("M.TTMF.actToolBarExecute");
            bar->setVisible(bar->isHidden());
            changed_ = true;
            UpdateActionsToolBar();
        });
        toggles_.push_back(toggle);
    }
    actReset_ = new QAction(QStringLiteral("&Reset"), this);
    actReset_->setObjectName(QStringLiteral("actResetToolbar"));
    connect(actReset_, &QAction::triggered, this, &TToolBars::ResetToolBars);
    actCustomize_ = new QAction(QStringLiteral("&Customize..."), this);
    actCustomize_->setObjectName(QStringLiteral("actCustomize"));
    connect(actCustomize_, &QAction::triggered, this, &TToolBars::Customize);
}

void TToolBars::InitToolBars(bool fromOldVersion)
{
    Checkpoint("TBU.ITInitToolBars");
    std::vector<TToolBarBand> design;
    for (const TDesignedBar& d : Design()) {
        TToolBarBand band{QString::fromLatin1(d.name), d.visible, d.width, d.rowBreak, {}};
        for (const char* item : d.items)
            band.Items.push_back(QString::fromLatin1(item));
        design.push_back(std::move(band));
    }
    Build(design);
    defaultLayout_ = SaveToolBar(false);
    if (fromOldVersion) {
        QFile::remove(AbsoluteFileName(ToolBarFile));
        changed_ = false;
    } else {
        LoadToolBar(true);
    }
    UpdateBtOpenDropDownMenu();
    ApplyToolBarOptions();
    UpdateActionsToolBar();
}

bool TToolBars::LoadToolBar(bool fromFile)
{
    Checkpoint("TBU.LTLoadToolBar");
    changed_ = false;
    QString text = defaultLayout_;
    if (fromFile) {
        if (!QFile::exists(AbsoluteFileName(ToolBarFile)))
            return false;
        TMyIniFile ini(ToolBarFile);
        if (!ini.Load())
            return false;
        text = ini.SaveToText();
    }
    Build(ApplyToolBarLayout(Bands(), text));
    return true;
}

QString TToolBars::SaveToolBar(bool toFile)
{
    Checkpoint("TBU.STSaveToolBar");
    const QString text = FormatToolBarLayout(Bands());
    if (!toFile)
        return text;
    TMyIniFile ini(ToolBarFile);
    ini.LoadFromText(text);
    ini.Save(false); // no error box: a layout that cannot be kept is not worth one
    return text;
}

void TToolBars::SaveIfChanged()
{
    if (changed_) {
        SaveToolBar(true);
        changed_ = false;
    }
}

QAction* TToolBars::GetActionByName(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    const auto actions = window_.findChildren<QAction*>(name);
    for (QAction* action : actions)
        if (action->objectName() == name && !action->isSeparator())
            return action;
    return nullptr;
}

QToolBar* TToolBars::Bar(const QString& name) const
{
    const auto it = std::find_if(bars_.begin(), bars_.end(), [&](QToolBar* b) { return b->objectName() == name; });
    return it == bars_.end() ? nullptr : *it;
}

std::vector<TToolBarBand> TToolBars::Bands() const
{
    std::vector<TToolBarBand> bands;
    for (QToolBar* bar : bars_) {
        TToolBarBand band;
        band.Name = bar->objectName();
        band.Visible = !bar->isHidden();
        const auto at = std::find_if(Design().begin(), Design().end(),
                                     [&](const TDesignedBar& d) { return band.Name == QLatin1String(d.name); });
        band.Width = widths_.at(std::size_t(at - Design().begin()));
        band.Break = bar == bars_.front() || window_.toolBarBreak(bar);
        for (QAction* action : bar->actions())
            band.Items.push_back(action->isSeparator() || action->objectName().isEmpty() ? Separator
                                                                                          : action->objectName());
        bands.push_back(std::move(band));
    }
    return bands;
}

void TToolBars::Build(const std::vector<TToolBarBand>& bands)
{
    window_.setUpdatesEnabled(false);
    for (QToolBar* bar : bars_) {
        if (window_.toolBarBreak(bar))
            window_.removeToolBarBreak(bar);
        window_.removeToolBar(bar);
        bar->clear();
    }
    std::vector<QToolBar*> order;
    for (const TToolBarBand& band : bands) {
        QToolBar* bar = Bar(band.Name);
        if (!bar)
            continue;
        if (band.Break && !order.empty())
            window_.addToolBarBreak(Qt::TopToolBarArea);
        window_.addToolBar(Qt::TopToolBarArea, bar);
        const auto at = std::find_if(Design().begin(), Design().end(),
                                     [&](const TDesignedBar& d) { return band.Name == QLatin1String(d.name); });
        widths_.at(std::size_t(at - Design().begin())) = band.Width;
        for (const QString& item : band.Items) {
            if (item == Separator) {
                QAction* separator = bar->addSeparator();
                if (QWidget* widget = bar->widgetForAction(separator))
                    widget->setFixedWidth(10);
            } else if (QAction* action = GetActionByName(item)) {
                bar->addAction(action);
            }
        }
        bar->setVisible(band.Visible);
        order.push_back(bar);
    }
    bars_ = std::move(order);
    window_.setUpdatesEnabled(true);
}

void TToolBars::UpdateActionsToolBar()
{
    for (std::size_t i = 0; i < toggles_.size(); ++i)
        if (QToolBar* bar = Bar(QString::fromLatin1(Design().at(i).name)))
            toggles_.at(i)->setChecked(!bar->isHidden());
}

void TToolBars::UpdateBtOpenDropDownMenu()
{
    const QAction* open = GetActionByName(QStringLiteral("actOpen"));
    if (!open || !openDropDown_)
        return;
    for (QToolBar* bar : bars_)
        for (QAction* action : bar->actions())
            if (action == open)
                if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action))) {
                    button->setMenu(openDropDown_);
                    button->setPopupMode(QToolButton::MenuButtonPopup);
                }
}

void TToolBars::ApplyToolBarOptions()
{
    const TConfig& config = Config();
    for (QToolBar* bar : bars_) {
        for (QAction* action : bar->actions())
            if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
                button->setAutoRaise(config.FlatToolBar);
    }
}

bool TToolBars::ResetToolBars()
{
    Checkpoint("M.TTMF.actResetToolbarExecute");
    if (AskQuestion(GetItem(QStringLiteral("RestoreInitialToolBar")), QuestionButtons::YesNo, Answer::No) !=
        Answer::Yes)
        return false;
    LoadToolBar(false);
    UpdateBtOpenDropDownMenu();
    ApplyToolBarOptions();
    QFile::remove(AbsoluteFileName(ToolBarFile));
    UpdateActionsToolBar();
    if (customizing_)
        WatchButtons();
    return true;
}

void TToolBars::FillMenu(QMenu& menu) const
{
    for (QAction* toggle : toggles_)
        menu.addAction(toggle);
    menu.addSeparator();
    menu.addAction(actReset_);
    menu.addAction(actCustomize_);
}

std::vector<TToolBars::TCommand> TToolBars::CommandList() const
{
    std::vector<TCommand> commands;
    std::function<void(const QString&, const QMenu&)> walk = [&](const QString& category, const QMenu& menu) {
        for (QAction* action : menu.actions()) {
            if (action->menu()) {
                walk(category, *action->menu());
                continue;
            }
            if (action->isSeparator() || !action->objectName().startsWith(QLatin1String("act")))
                continue;
            if (std::none_of(commands.begin(), commands.end(), [&](const TCommand& c) { return c.Action == action; }))
                commands.push_back({category, action});
        }
    };
    for (QAction* top : window_.menuBar()->actions())
        if (top->menu())
            walk(QString(top->text()).remove(u'&'), *top->menu());
    return commands;
}

void TToolBars::Customize()
{
    Checkpoint("M.TTMF.actCustomizeExecute");
    if (customize_) {
        customize_->raise();
        customize_->activateWindow();
        return;
    }
    customize_ = new TCustomizeForm(&window_, this);
    customize_->setAttribute(Qt::WA_DeleteOnClose);
    connect(customize_, &QObject::destroyed, this, &TToolBars::EndCustomize);
    for (QToolBar* bar : bars_) {
        bar->setAcceptDrops(true);
        bar->installEventFilter(this);
    }
    customizing_ = true;
    WatchButtons();
    customize_->show();
}

void TToolBars::CloseCustomize()
{
    closing_ = true;
    delete customize_.data();
}

void TToolBars::EndCustomize()
{
    customizing_ = false;
    for (QToolBar* bar : bars_) {
        bar->setAcceptDrops(false);
        bar->removeEventFilter(this);
        for (QWidget* widget : bar->findChildren<QWidget*>())
            widget->removeEventFilter(this);
    }
    if (closing_)
        return;
    SaveConfig();
    UpdateBtOpenDropDownMenu();
    UpdateActionsToolBar();
}

void TToolBars::WatchButtons()
{
    for (QToolBar* bar : bars_)
        for (QAction* action : bar->actions())
            if (QWidget* widget = bar->widgetForAction(action))
                widget->installEventFilter(this); // installing twice keeps one filter
}

bool TToolBars::eventFilter(QObject* watched, QEvent* event)
{
    if (!customizing_)
        return QObject::eventFilter(watched, event);
    auto* bar = qobject_cast<QToolBar*>(watched);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
        // Only tool buttons land on a tool bar.
        if (bar) {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (drag->mimeData()->hasFormat(QString::fromLatin1(ToolButtonMime)))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        break;
    case QEvent::Drop:
        if (bar) {
            auto* drop = static_cast<QDropEvent*>(event);
            if (!drop->mimeData()->hasFormat(QString::fromLatin1(ToolButtonMime)))
                return true;
            DropButton(bar, QString::fromUtf8(drop->mimeData()->data(QString::fromLatin1(ToolButtonMime))),
                       drop->position().toPoint());
            drop->acceptProposedAction();
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
        if (!bar)
            if (auto* owner = qobject_cast<QToolBar*>(watched->parent()))
                return DragButton(owner, watched);
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return !bar; // buttons do not run their commands while customizing
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool TToolBars::DragButton(QToolBar* bar, QObject* button)
{
    QAction* action = nullptr;
    for (QAction* a : bar->actions())
        if (bar->widgetForAction(a) == button)
            action = a;
    if (!action)
        return false;
    dragFrom_ = bar;
    dragged_ = action;
    auto* drag = new QDrag(button);
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(ToolButtonMime),
                  action->isSeparator() ? QByteArrayLiteral("-") : action->objectName().toUtf8());
    drag->setMimeData(mime);
    // Dropped anywhere but on a tool bar: the button goes.
    if (drag->exec(Qt::MoveAction | Qt::CopyAction) == Qt::IgnoreAction && dragged_ && dragFrom_) {
        dragFrom_->removeAction(dragged_);
        if (dragged_->isSeparator())
            delete dragged_.data();
        changed_ = true;
    }
    dragFrom_.clear();
    dragged_.clear();
    return true;
}

void TToolBars::DropButton(QToolBar* bar, const QString& name, const QPoint& pos)
{
    // A button moved from a tool bar leaves its old place first.
    if (dragFrom_ && dragged_) {
        if (dragged_->isSeparator())
            delete dragged_.data();
        else
            dragFrom_->removeAction(dragged_);
        dragged_.clear();
    }
    QAction* before = bar->actionAt(pos);
    if (name == Separator) {
        QAction* separator = bar->insertSeparator(before);
        if (QWidget* widget = bar->widgetForAction(separator))
            widget->setFixedWidth(10);
    } else if (QAction* action = GetActionByName(name)) {
        if (action == before)
            before = nullptr;
        bar->removeAction(action); // one button per command and bar
        bar->insertAction(before, action);
    }
    changed_ = true;
    WatchButtons();
    UpdateBtOpenDropDownMenu();
    ApplyToolBarOptions();
}

} // namespace corvix
