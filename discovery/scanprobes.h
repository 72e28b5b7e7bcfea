#pragma once

#include "discovery/portlist.h"
#include "discovery/portscanner.h"

#include <QString>

#include <vector>

namespace corvix {

class TDevices;

// One probe of a scan: a device of the map and a port of the list.
struct TScanProbe {
    // Copies: the map may change or close while the scan runs.
    QString DeviceName;
    QString Address;
    int PortIndex = -1;        // into the port list the scan was built from
    QString IpText;            // the device's address as the address cache knows it
};

// Every scannable device (up ones only unless scanAll) times every port with
// Scan set, in device order then port order.
std::vector<TScanProbe> BuildScanProbes(const TDevices& devices, const std::vector<TPortInfo>& ports, bool scanAll);
// The engine's targets for the probes (same order).
std::vector<TScanTarget> ScanTargets(const std::vector<TScanProbe>& probes, const std::vector<TPortInfo>& ports);

// A result row's texts.
struct TScanResult {
    QString Service;  // the port's name
    QString Computer; // the device's name on one line
    QString Command;  // the port's command with its placeholders filled
    int ImageIndex = -1;
};
TScanResult ScanResultFor(const TScanProbe& probe, const TPortInfo& port);

// "%IP" then "%Address" then "%Port" replaced in the command.
QString ExpandScanCommand(const QString& command, const QString& ip, const QString& address, int port);

} // namespace corvix
