#pragma once

#include "map/devicetypes.h"
#include "notify/commandline.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace corvix {

class TDevice;
class TMap;
class TMyIniFile;

// A user-defined command of the device pop-up menu: a program started for
// each selected device with the device's values in its arguments.
class TExternalCommand : public TCfgObject {
public:
    QString Application;
    QString Parameters = QStringLiteral("%Address");
    QString Comment;
    QList<int> Groups; // device type IDs; empty: every type

    QString GetComment() const override { return Comment; }
    void Assign(const TExternalCommand& source);

    // Whether the command is offered for a device of this type (-1: none).
    bool AppliesTo(int typeId) const;
    // The placeholders the user is asked for (not %Address, %IP, %Name), of
    // the application and then the parameters, each once.
    QStringList UserPlaceholders() const;
    // The command line for one device; userValues holds the answers to
    // UserPlaceholders (keys with "%").
    TProgramCommand CommandLineFor(const TDevice& device, const QHash<QString, QString>& userValues) const;

    // Starts the command for every selected device of the map whose type it
    // applies to, in map order, through start (ExecuteProgram by default).
    // Returns how many starts were made.
    using Starter = std::function<void(const TProgramCommand&)>;
    int Execute(const TMap& map, const QHash<QString, QString>& userValues, const Starter& start = {}) const;

    void Load(const TMyIniFile& ini);
    void Save(TMyIniFile& ini) const;
};

// The program's ordered list of commands (the order of the device menu).
class TExternalCommands {
public:
    int Count() const { return int(items_.size()); }
    TExternalCommand* Get(int i) const { return items_[size_t(i)].get(); }
    TExternalCommand* Add(std::unique_ptr<TExternalCommand> command);
    void Clear() { items_.clear(); }

    // Sections ExtCmd0, ExtCmd1, ... up to the first missing one; the
    // standard commands when there is none.
    void Init(TMyIniFile& ini);
    // One section per command in list order (old surplus sections removed).
    void SaveConfig(TMyIniFile& ini) const;
    void CreateStdExtCmds();

private:
    std::vector<std::unique_ptr<TExternalCommand>> items_;
};

// The program-wide list.
TExternalCommands& ExternalCommands();

// The name of a copy: "Ping" -> "Ping 2", "Ping 2" -> "Ping 3".
QString CopyCommandName(const QString& comment);

} // namespace corvix
