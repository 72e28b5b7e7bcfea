#pragma once

#include "shell/window/sentrelform.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QMenuBar;
class QWidget;

namespace corvix {

class IClock;
class TGlobalHotKeys;
class TServiceOptionsHost;
class TSentrel;
class TSentrelForm;
class TSentrelOptionsForm;

// The watcher in the windowed program: owns the watcher module (started with
// the window, its history and options saved when the window goes), the
// "&Sentrel" menu with "Sentrel..." (F7, actSentrel, also on the tool bar),
// and the notifications of new connections (sound, tray balloon, opening
// the watcher window).
class TSentrelCommands : public QObject {
    Q_OBJECT
public:
    struct THooks {
        std::function<bool()> Ready;
        std::function<void(const QString& file)> PlaySound;
        std::function<void(const QString& title, const QString& text)> Balloon;
        std::function<void()> BringToFront;
        // A text for the main window's status bar.
        std::function<void(const QString& text)> Status;
        // After OK of the options: the program's shared settings changed.
        std::function<void()> OptionsApplied;
        // The watcher window's way to the map.
        TSentrelMapHooks Map;
        // After every refresh: the tray hint and picture follow the lists.
        std::function<void()> Refreshed;
        // The watcher window came up (an open message window follows it to the front).
        std::function<void()> Shown;
        // The watcher window was minimised: the program goes to the tray.
        std::function<void()> Minimize;
    };
    TSentrelCommands(QWidget& mainWindow, IClock& clock, THooks hooks);
    ~TSentrelCommands() override;

    TSentrel& Sentrel() { return *sentrel_; }
    QAction* SentrelAction() const { return actSentrel_; }
    void AddMenu(QMenuBar& bar);

    // The watcher's part of the tray picture: 2 files are open, 1 remote
    // users are connected, 3 everybody is kicked, else 0.
    int TrayState() const;
    // What the watcher adds to the tray hint: a line with the number of
    // current connections and the latest notification's title ("..." when
    // there are more); empty without connections.
    QString TrayHint() const;

    // "Sentrel...": the watcher window (one at a time), refreshed first.
    TSentrelForm* ShowSentrel();
    TSentrelForm* Form() const { return form_; }
    // "Sentrel &Options...": the options dialog (one at a time); OK keeps
    // the values in "Sentrel.ini" and applies them at once.
    TSentrelOptionsForm* ShowOptions();

    // Registers the watcher's hot key ("HotKey" of Sentrel.ini), which opens
    // the watcher window; where global keys are not available the status
    // bar says so.
    void ApplyHotKey();
    const TGlobalHotKeys& HotKeys() const { return *hotKeys_; }

private:
    void OnNotify(const QString& title, const QString& text, bool sound);

    QWidget& mainWindow_;
    THooks hooks_;
    std::unique_ptr<TSentrel> sentrel_;
    QAction* actSentrel_ = nullptr;
    QAction* actCfgSentrel_ = nullptr;
    QPointer<TSentrelForm> form_;
    QPointer<TSentrelOptionsForm> options_;
    TGlobalHotKeys* hotKeys_ = nullptr; // owned as a child
    std::unique_ptr<TServiceOptionsHost> serviceHost_;
    TSentrelViewState viewState_;
};

} // namespace corvix
