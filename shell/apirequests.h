#pragma once

#include "platform/channelframe.h"

#include <QString>

#include <set>

namespace corvix {

class TMap;

// What the API asks of the program around it (the main window or the
// service).  Every call has a harmless default.
class IApiHost {
public:
    virtual ~IApiHost() = default;
    // Devices were added or removed, bindings or extra addresses changed:
    // the device-change refresh of the editor's delete (rule links made
    // anew, the view and the editor forget the old objects).
    virtual void DevicesChanged(TMap& map) {}
    // Device types were added, deleted or applied: the maps are drawn anew.
    virtual void TypesChanged() {}
};

// The API requests other programs of the same user send over the local
// channel ("Corvix --send api"): message 1025 reads and changes the device
// types and the devices of the open maps, message 1911 looks a device up by
// its address.
//
// Request (message 1025): the channel parameter is the command number, the
// text its arguments, separated by "#"; the last argument a command takes
// is the rest of the text, "#" included.  Answer: result 1 and the answer
// text on success; result 0 on failure, the text then saying why (an unknown
// command, a device type, map or device that does not exist, an index out
// of range, a number or boolean that is not one).  A failed request changes
// nothing.  Changes mark their map; command 23 ("apply") takes one undo step
// for every marked map, so that a series of changes is undone at once.
// While the program is locked against changes (the lock modes "whole
// program" and "forbid any changes"), every command that would change a
// device type or a map is refused, reads are answered; "forbid only moving"
// refuses the position commands.  The caller is another program, so no
// password is asked for it.
//
// Requests and answers are at most ApiBlockSize - 1 characters: a longer
// request is refused, a longer answer is cut.
class TApiRequests {
public:
    static constexpr qsizetype ApiBlockSize = 10000;

    explicit TApiRequests(IApiHost& host) : host_(host) {}

    // Messages 1025 and 1911 (any other message: result 0).
    TChannelAnswer Handle(const TChannelRequest& request);
    TChannelAnswer ProcessAPIRequest(int command, const QString& text);
    // Message 1911: the device with that address, first on the shown map,
    // then on the other open maps: the absolute file name of its picture,
    // CR LF, and its hint.
    TChannelAnswer GetInfoByAddress(const QString& address);

    bool IsMarkedChanged(const TMap& map) const;
    // "Apply" (command 23) for changes not yet applied, as the program
    // closes: they become one undo step of their map, so the close offers
    // them for saving.
    void ApplyPendingChanges();
    // Whether a request changed the map since the program started.
    bool ChangedSinceStart(const TMap& map) const;

private:
    class TCall;
    bool Execute(TCall& call);
    bool TypeCommand(TCall& call);
    bool MapCommand(TCall& call);
    bool DeviceCommand(TCall& call);
    void MarkChanged(const TMap& map);
    void Apply();

    IApiHost& host_;
    std::set<int> changedMaps_; // MapId of the maps changed since the last "apply"
    std::set<int> everChanged_; // MapId of the maps changed since the start
};

} // namespace corvix
