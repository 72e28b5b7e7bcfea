#include "shell/window/customizeform.h"

#include "core/checkpoint.h"
#include "core/config.h"
#include "core/strholder.h"
#include "core/ui/formtranslator.h"
#include "core/ui/lngwindows.h"
#include "core/userinterface.h"
#include "shell/window/toolbars.h"

#include <QAction>
#include <QCheckBox>
#include <QDrag>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace corvix {

namespace {

QString NoAmpersand(QString text)
{
    return text.remove(u'&');
}

// Dragging a command out of the list carries its name.
class TCommandList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    QStringList mimeTypes() const override { return {QString::fromLatin1(ToolButtonMime)}; }
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override
    {
        if (items.isEmpty())
            return nullptr;
        auto* mime = new QMimeData;
        mime->setData(QString::fromLatin1(ToolButtonMime), items.first()->data(Qt::UserRole).toString().toUtf8());
        return mime;
    }
};

} // namespace

TCustomizeForm::TCustomizeForm(QWidget* parent, TToolBars* toolBars) : QDialog(parent), toolBars_(toolBars)
{
    Checkpoint("TBU.TCF.FormCreate");
    setObjectName(QStringLiteral("CustomizeForm"));
    setWindowTitle(QStringLiteral("Customize"));
    setSizeGripEnabled(true);
    setModal(false);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("pcCustomize"));

    auto* barsPage = new QWidget(tabs_);
    barsPage->setObjectName(QStringLiteral("tsToolbars"));
    auto* barsLayout = new QVBoxLayout(barsPage);
    auto* barsLabel = new QLabel(QStringLiteral("Toolb&ars:"), barsPage);
    barsLabel->setObjectName(QStringLiteral("lbToolbars"));
    toolBarList_ = new QListWidget(barsPage);
    toolBarList_->setObjectName(QStringLiteral("clbToolbars"));
    barsLabel->setBuddy(toolBarList_);
    auto* reset = new QPushButton(QStringLiteral("&Reset..."), barsPage);
    reset->setObjectName(QStringLiteral("btnReset"));
    flat_ = new QCheckBox(QStringLiteral("&Flat toolbars"), barsPage);
    flat_->setObjectName(QStringLiteral("cbFlatToolbars"));
    hints_ = new QCheckBox(QStringLiteral("&Show tooltips"), barsPage);
    hints_->setObjectName(QStringLiteral("cbShowHints"));
    shortCuts_ = new QCheckBox(QStringLiteral("Show shortcut &keys on tooltips"), barsPage);
    shortCuts_->setObjectName(QStringLiteral("cbShowShortCuts"));
    barsLayout->addWidget(barsLabel);
    barsLayout->addWidget(toolBarList_);
    barsLayout->addWidget(reset);
    barsLayout->addWidget(flat_);
    barsLayout->addWidget(hints_);
    barsLayout->addWidget(shortCuts_);

    auto* commandsPage = new QWidget(tabs_);
    commandsPage->setObjectName(QStringLiteral("tsCommands"));
    auto* commandsLayout = new QVBoxLayout(commandsPage);
    auto* explain = new QLabel(
        QStringLiteral("To add command button, drag and drop it onto a toolbar.\r\nTo remove command button, drag "
                       "them off a toolbar."),
        commandsPage);
    explain->setObjectName(QStringLiteral("lbExplain"));
    explain->setWordWrap(true);
    auto* lists = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* categoriesLabel = new QLabel(QStringLiteral("Cate&gories:"), commandsPage);
    categoriesLabel->setObjectName(QStringLiteral("lbCategories"));
    categories_ = new QListWidget(commandsPage);
    categories_->setObjectName(QStringLiteral("lbxCategories"));
    categoriesLabel->setBuddy(categories_);
    left->addWidget(categoriesLabel);
    left->addWidget(categories_);
    auto* right = new QVBoxLayout;
    auto* commandsLabel = new QLabel(QStringLiteral("Co&mmands:"), commandsPage);
    commandsLabel->setObjectName(QStringLiteral("lbCommands"));
    commands_ = new TCommandList(commandsPage);
    commands_->setObjectName(QStringLiteral("lbxCommands"));
    commands_->setDragEnabled(true);
    commands_->setDragDropMode(QAbstractItemView::DragOnly);
    commandsLabel->setBuddy(commands_);
    right->addWidget(commandsLabel);
    right->addWidget(commands_);
    lists->addLayout(left);
    lists->addLayout(right, 2);
    auto* descriptionBox = new QLabel(QStringLiteral("Description"), commandsPage);
    descriptionBox->setObjectName(QStringLiteral("lbDescriptionCaption"));
    description_ = new QLabel(commandsPage);
    description_->setObjectName(QStringLiteral("lbDescription"));
    description_->setWordWrap(true);
    auto* separator = new QPushButton(QStringLiteral("Drag to create Separator"), commandsPage);
    separator->setObjectName(QStringLiteral("btnSeparator"));
    separator->installEventFilter(this);
    commandsLayout->addWidget(explain);
    commandsLayout->addLayout(lists, 1);
    commandsLayout->addWidget(descriptionBox);
    commandsLayout->addWidget(description_);
    commandsLayout->addWidget(separator);

    tabs_->addTab(barsPage, QStringLiteral("&Toolbars"));
    tabs_->addTab(commandsPage, QStringLiteral("&Commands"));

    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(460, 420);

    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(reset, &QPushButton::clicked, this, &TCustomizeForm::AskReset);
    for (QCheckBox* box : {flat_, hints_, shortCuts_})
        connect(box, &QCheckBox::toggled, this, &TCustomizeForm::OptionsChanged);
    connect(categories_, &QListWidget::currentRowChanged, this, &TCustomizeForm::FillCommands);
    connect(commands_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        description_->setText(item ? item->data(Qt::ToolTipRole).toString() : QString());
    });
    connect(toolBarList_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (filling_ || !toolBars_)
            return;
        if (QToolBar* bar = toolBars_->Bar(item->data(Qt::UserRole).toString())) {
            bar->setVisible(item->checkState() == Qt::Checked);
            toolBars_->SetChanged();
            toolBars_->UpdateActionsToolBar();
        }
    });

    Process(this);
    Fill();
    tabs_->setCurrentIndex(1);
    categories_->setFocus();
}

void TCustomizeForm::Fill()
{
    filling_ = true;
    toolBarList_->clear();
    categories_->clear();
    const TConfig& config = Config();
    flat_->setChecked(config.FlatToolBar);
    hints_->setChecked(config.ToolBarHints);
    shortCuts_->setChecked(config.HintShortCuts);
    shortCuts_->setEnabled(config.ToolBarHints);
    if (toolBars_) {
        for (QToolBar* bar : toolBars_->Bars()) {
            auto* item = new QListWidgetItem(bar->windowTitle(), toolBarList_);
            item->setData(Qt::UserRole, bar->objectName());
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(bar->isHidden() ? Qt::Unchecked : Qt::Checked);
        }
        toolBarList_->setCurrentRow(0);
        for (const TToolBars::TCommand& command : toolBars_->CommandList()) {
            if (!categories_->findItems(command.Category, Qt::MatchExactly).isEmpty())
                continue;
            new QListWidgetItem(command.Action->icon(), command.Category, categories_);
        }
    }
    filling_ = false;
    categories_->setCurrentRow(0);
    FillCommands();
}

void TCustomizeForm::FillCommands()
{
    commands_->clear();
    description_->clear();
    const QListWidgetItem* category = categories_->currentItem();
    if (!toolBars_ || !category)
        return;
    for (const TToolBars::TCommand& command : toolBars_->CommandList()) {
        if (command.Category != category->text())
            continue;
        auto* item = new QListWidgetItem(command.Action->icon(), NoAmpersand(command.Action->text()), commands_);
        item->setData(Qt::UserRole, command.Action->objectName());
        item->setData(Qt::ToolTipRole, command.Action->statusTip().isEmpty() ? command.Action->toolTip()
                                                                           : command.Action->statusTip());
    }
    commands_->setCurrentRow(0);
}

void TCustomizeForm::OptionsChanged()
{
    if (filling_)
        return;
    TConfig& config = Config();
    config.FlatToolBar = flat_->isChecked();
    config.ToolBarHints = hints_->isChecked();
    config.HintShortCuts = shortCuts_->isChecked();
    shortCuts_->setEnabled(hints_->isChecked());
    if (toolBars_)
        toolBars_->ApplyToolBarOptions();
}

void TCustomizeForm::AskReset()
{
    if (toolBars_ && toolBars_->ResetToolBars())
        Fill();
}

bool TCustomizeForm::eventFilter(QObject* watched, QEvent* event)
{
    // The separator button starts a drag of a separator.
    if (event->type() == QEvent::MouseButtonPress && watched->objectName() == QLatin1String("btnSeparator")) {
        auto* drag = new QDrag(watched);
        auto* mime = new QMimeData;
        mime->setData(QString::fromLatin1(ToolButtonMime), QByteArrayLiteral("-"));
        drag->setMimeData(mime);
        drag->exec(Qt::CopyAction);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void RegisterCustomizeLngWindow()
{
    RegisterLngWindow({TLngWindowOrder::ToolBarCustomizing, QStringLiteral("CustomizeForm"),
                       [] { return std::unique_ptr<QWidget>(std::make_unique<TCustomizeForm>(nullptr, nullptr)); }});
}

} // namespace corvix
