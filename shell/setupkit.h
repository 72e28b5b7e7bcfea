#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace corvix {

// The setup kit: an installer stub followed by a data block that holds the
// program, its settings files (when chosen) and every file of the program
// folder's sub-folders (maps, pictures, plug-ins, languages, help...).
//
// Layout (integers 32-bit little-endian): the stub's bytes; the signature
// "VARNHOLTSBREKENIA SETUP SIGNATURE"; the bytes 3 and 5; the version text;
// "0"; one record per file (name length, contents length, the name relative
// to the program folder with "\" separators, UTF-8, the contents); the
// checksum of everything before it (KitChecksum).
//
// The stub is "Uninstal" and the program files are "Corvix" and
// "History.txt", looked up in the program folder, else beside the running
// executable; all three are required.  The sub-folders are walked in name
// order (files of a folder before its sub-folders, hidden files left out).
// Settings files are packed as cleaned copies: no SMTP password and no
// password in any "ftp://user:password@" address.

struct TKitChoices {
    bool GeneralPreferences = false;      // Corvix.ini
    bool ToolBarPreferences = false;      // ToolBar.ini
    bool NotificationPreferences = false; // Notification.ini
    bool SentrelPreferences = false;      // Sentrel.ini
    bool ScanPreferences = false;         // PortScan.ini
};

struct TKitFile {
    QString Name; // "Maps\Demo.map"
    QByteArray Contents;
};

inline constexpr char KitSignature[] = "VARNHOLTSBREKENIA SETUP SIGNATURE";
inline constexpr std::uint32_t KitChecksumStart = 0x12345678;

// The checksum: the start value XOR every byte shifted left by 0, 8, 16, 24,
// 0, ... bits by its position.
std::uint32_t KitChecksum(const QByteArray& bytes);

// "Corvix_2_2_1.run": the name "/createsetup" gives its kit.
QString CommandLineKitName();

// Collects every file of the kit (the whole walk, every file read) before
// anything is written; false with the message "Unable to read file" and the
// name when one cannot be read.
bool CollectKitFiles(const TKitChoices& choices, QByteArray& installer, std::vector<TKitFile>& files,
                     QString& error);
// The kit's bytes from what CollectKitFiles gathered.
QByteArray EncodeKit(const QByteArray& installer, const std::vector<TKitFile>& files);
// Settings text as packed: the SMTP password and FTP passwords removed.
QByteArray CleanSettingsText(const QByteArray& text);

// Builds and writes the kit (mode 0600, the old file replaced only when the
// new one is complete); false with the message in `error`.
bool BuildKit(const QString& kitFile, const TKitChoices& choices, QString& error);

} // namespace corvix
