#pragma once

#include <QString>

#include <vector>

namespace corvix {

class TMyIniFile;

// One service port of the network scan.
struct TPortInfo {
    bool Scan = true;
    QString Name;
    int Port = 80;
    QString Image;      // stored form, relative to the program folder when inside it
    QString Command;    // "%IP", "%Address", "%Port" filled per result
    int ImageIndex = -1; // position in the results' image list, filled before each scan
};

// The ports of "PortScan.ini" and its [Config] ScanAll flag.
struct TPortList {
    std::vector<TPortInfo> Ports;
    bool ScanAll = false;
    // [Config] MaxConnections and ConnectTimeout (ms): attempts pending at
    // once and the time an attempt may stay unanswered; written when changed.
    int MaxConnections = 256;
    int ConnectTimeoutMs = 2000;
};

// The standard ports used when the file holds none of their name.
const std::vector<TPortInfo>& StandardPorts();

// Reads "Port0", "Port1", ... (stopping at the first missing number) and
// [Config] ScanAll; then adds every standard port whose name is not listed.
TPortList ReadPortList(TMyIniFile& ini);
// The whole file: one section per port numbered from 0 with all five keys,
// and ScanAll only when set.
void WritePortList(TMyIniFile& ini, const TPortList& list);

// "PortScan.ini" in the program folder.  A missing file gives the standard
// ports; Save reports a failed write with the usual message.
TPortList LoadScanConfig(const QString& fileName = QStringLiteral("PortScan.ini"));
bool SaveScanConfig(const TPortList& list, const QString& fileName = QStringLiteral("PortScan.ini"));

} // namespace corvix
