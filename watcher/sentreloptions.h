#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace corvix {

// One entry of the kick list: a computer mask and a user mask.
struct TKick {
    bool Use = true;
    bool AnyComputer = true;
    QString Computer;
    bool AnyUser = true;
    QString User;

    // Whether the entry matches the computer and user; with onlyUsed an entry
    // that is switched off never matches.  A computer mask also matches the
    // client's address (ip), and "localhost" or this computer's name match a
    // client on the loopback address.
    bool Compare(const QString& computer, const QString& user, bool onlyUsed, const QString& ip = {}) const;
};

// Case-insensitive mask: "*" any characters, "?" one character,
// "include|exclude".
bool MatchMask(const QString& mask, const QString& name);

enum class TKickStatus : int { Nobody = 0, KickList = 1, Everybody = 2 };

// The settings of the watcher ("Sentrel.ini").
struct TSentrelOptions {
    bool IsWhiteList = false;
    bool Popup = false;
    bool Balloon = false;
    QString SoundFileName = QStringLiteral("Sounds\\Connect.wav");
    TKickStatus KickStatus = TKickStatus::Nobody;
    bool PlaySound = true;
    bool SoundOnConnection = false;
    bool SoundOnFirstShareOpened = false;
    bool SoundOnAnyShareOpened = false;
    bool SoundOnFirstFileOpened = true;
    bool SoundOnAnyFileOpened = false;
    bool AccordingToKicklick = false;
    int RefreshRate = 1000; // ms
    int ConnectionsToRemember = 33;
    int FilesToRemember = 100;
    QString HotKey;
    bool Remote = false;
    QString RemoteComputer;
    bool OpenReportsInWord = false;
    bool KickAllWhileExecutedApp = false;
    QStringList AppList;
    bool RememberWithFilesOnly = false;
    // The Samba configuration the status tools read (empty: Samba's own).
    QString SambaConfig;
    int CfgPage = 0;
    int PanelWidth = 217;
    std::vector<TKick> Kicks;

    // Reads "Sentrel.ini" (program folder) when it exists, first renaming
    // an old "Connections.ini"/"Connections.log".
    void Load(const QString& fileName = QStringLiteral("Sentrel.ini"));
    bool Save(const QString& fileName = QStringLiteral("Sentrel.ini")) const;

    // Black list: kick who matches; white list: kick who does not.
    bool NeedKick(const QString& computer, const QString& user, const QString& ip = {}) const;
};

// The refresh rate's text form: "1.5" <-> 1500 ms, never below 100 ms.
QString RefreshRateToText(int ms);
int RefreshRateFromText(const QString& text);

// Whether a running program's name contains one of the entries (any letter
// case).  runningNames: the names of the running programs.
bool ApplicationRuns(const QStringList& appList, const QStringList& runningNames);
// The names of this computer's running programs (/proc).
QStringList RunningProgramNames();

} // namespace corvix
