#include "shell/window/options/commandspage.h"

#include "core/checkpoint.h"
#include "core/strholder.h"
#include "core/ui/dialogparts.h"
#include "core/userinterface.h"
#include "notify/ui/extcmdform.h"

#include <QAction>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvix {


TCommandsPage::TCommandsPage(const TGroups& types, QWidget* parent) : QWidget(parent), types_(types)
{
    setObjectName(QStringLiteral("pnCommands"));
    lbCommands_ = new QListWidget(this);
    lbCommands_->setObjectName(QStringLiteral("lbCommands"));
    auto* add = Named(new QPushButton(QStringLiteral("&Add"), this), "btAddCmd");
    btAddCopy_ = Named(new QPushButton(QStringLiteral("Add &copy"), this), "btAddCopyCmd");
    btDelete_ = Named(new QPushButton(QStringLiteral("&Delete"), this), "btDeleteCmd");
    btEdit_ = Named(new QPushButton(QStringLiteral("&Edit"), this), "btEditCmd");
    btUp_ = Named(new QPushButton(QStringLiteral("&Up"), this), "btUpCmd");
    btDown_ = Named(new QPushButton(QStringLiteral("Do&wn"), this), "btDownCmd");
    auto* column = new QVBoxLayout;
    for (QPushButton* b : {add, btAddCopy_, btDelete_, btEdit_, btUp_, btDown_})
        column->addWidget(b);
    column->addStretch(1);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(lbCommands_, 1);
    row->addLayout(column);

    connect(add, &QPushButton::clicked, this, [this] { Add(false); });
    connect(btAddCopy_, &QPushButton::clicked, this, [this] { Add(true); });
    connect(btDelete_, &QPushButton::clicked, this, &TCommandsPage::Delete);
    connect(btEdit_, &QPushButton::clicked, this, &TCommandsPage::Edit);
    connect(btUp_, &QPushButton::clicked, this, [this] { Move(-1); });
    connect(btDown_, &QPushButton::clicked, this, [this] { Move(1); });
    connect(lbCommands_, &QListWidget::itemDoubleClicked, this, &TCommandsPage::Edit);
    connect(lbCommands_, &QListWidget::currentRowChanged, this, &TCommandsPage::UpdateButtons);
    auto* deleteKey = new QAction(lbCommands_);
    deleteKey->setShortcut(Qt::Key_Delete);
    deleteKey->setShortcutContext(Qt::WidgetShortcut);
    connect(deleteKey, &QAction::triggered, this, &TCommandsPage::Delete);
    lbCommands_->addAction(deleteKey);
    UpdateButtons();
}

TCommandsPage::~TCommandsPage() = default;

void TCommandsPage::Load(const TExternalCommands& commands)
{
    commands_.clear();
    for (int i = 0; i < commands.Count(); ++i) {
        auto copy = std::make_unique<TExternalCommand>();
        copy->Assign(*commands.Get(i));
        commands_.push_back(std::move(copy));
    }
    Refresh(commands_.empty() ? -1 : 0);
}

void TCommandsPage::Store(TExternalCommands& commands) const
{
    commands.Clear();
    for (const auto& command : commands_) {
        auto copy = std::make_unique<TExternalCommand>();
        copy->Assign(*command);
        commands.Add(std::move(copy));
    }
}

void TCommandsPage::Refresh(int select)
{
    lbCommands_->clear();
    for (const auto& command : commands_) {
        auto* item = new QListWidgetItem(command->Comment, lbCommands_);
        item->setToolTip(command->Application + u' ' + command->Parameters);
    }
    lbCommands_->setCurrentRow(select);
    UpdateButtons();
}

void TCommandsPage::UpdateButtons()
{
    const int row = lbCommands_->currentRow();
    const bool selected = row >= 0 && row < Count();
    btAddCopy_->setEnabled(selected);
    btDelete_->setEnabled(selected);
    btEdit_->setEnabled(selected);
    btUp_->setEnabled(selected && row > 0);
    btDown_->setEnabled(selected && row + 1 < Count());
}

void TCommandsPage::Add(bool copy)
{
    Checkpoint("CFU.TCP.btAddCmdClick");
    const int row = lbCommands_->currentRow();
    auto command = std::make_unique<TExternalCommand>();
    if (copy) {
        if (row < 0 || row >= Count())
            return;
        command->Assign(*commands_[std::size_t(row)]);
        command->Comment = CopyCommandName(command->Comment);
    } else {
        command->Comment = GetItem(QStringLiteral("NewCommand"));
    }
    if (!ConfigureExternalCommand(*command, types_, window()))
        return;
    commands_.push_back(std::move(command));
    Refresh(Count() - 1);
}

void TCommandsPage::Delete()
{
    Checkpoint("CFU.TCP.btDeleteCmdClick");
    const int row = lbCommands_->currentRow();
    if (row < 0 || row >= Count())
        return;
    const QString question =
        FormatMessage(GetItem(QStringLiteral("DeleteFromTheList")), {commands_[std::size_t(row)]->Comment});
    if (!AskUser(question, false))
        return;
    commands_.erase(commands_.begin() + row);
    Refresh(std::min(row, Count() - 1));
}

void TCommandsPage::Edit()
{
    Checkpoint("CFU.TCP.btEditCmdClick");
    const int row = lbCommands_->currentRow();
    if (row >= 0 && row < Count() && ConfigureExternalCommand(*commands_[std::size_t(row)], types_, window()))
        Refresh(row);
}

void TCommandsPage::Move(int step)
{
    const int row = lbCommands_->currentRow();
    const int other = row + step;
    if (row < 0 || other < 0 || other >= Count())
        return;
    std::swap(commands_[std::size_t(row)], commands_[std::size_t(other)]);
    Refresh(other);
}

} // namespace corvix
