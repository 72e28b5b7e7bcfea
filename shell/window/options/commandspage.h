#pragma once

#include "notify/externalcommand.h"

#include <QWidget>

#include <memory>
#include <vector>

class QListWidget;
class QPushButton;

namespace corvix {

class TGroups;

// The external commands list of the options dialog's Commands page.  It
// edits copies; Store puts them in place of the program's commands.
class TCommandsPage : public QWidget {
    Q_OBJECT
public:
    // types: the device types the command dialog offers (the dialog's edited
    // copies, so types added on the Devices page are offered too).
    TCommandsPage(const TGroups& types, QWidget* parent = nullptr);
    ~TCommandsPage() override;

    void Load(const TExternalCommands& commands);
    void Store(TExternalCommands& commands) const;

    int Count() const { return int(commands_.size()); }
    const TExternalCommand& Command(int i) const { return *commands_[std::size_t(i)]; }
    QListWidget* List() const { return lbCommands_; }

    void Add(bool copy);
    void Delete();
    void Edit();
    void Move(int step);

private:
    void Refresh(int select);
    void UpdateButtons();

    const TGroups& types_;
    std::vector<std::unique_ptr<TExternalCommand>> commands_;
    QListWidget* lbCommands_ = nullptr;
    QPushButton* btAddCopy_ = nullptr;
    QPushButton* btDelete_ = nullptr;
    QPushButton* btEdit_ = nullptr;
    QPushButton* btUp_ = nullptr;
    QPushButton* btDown_ = nullptr;
};

} // namespace corvix
