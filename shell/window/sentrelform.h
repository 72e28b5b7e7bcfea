#pragma once

#include "notify/report.h"
#include "watcher/sentrel.h"

#include <QDialog>
#include <QRect>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QTimer;

namespace corvix {

class TDevice;

// What the watcher window asks of the map: the device of a remote computer
// (by its address or name, on the shown map or reached from it) and showing
// that device selected on the map.
struct TSentrelMapHooks {
    std::function<TDevice*(const TWatchConnection&)> FindDevice;
    std::function<void(TDevice&)> SelectDevice;
};

// What the watcher window keeps between its openings: its place, the tab
// and the selected item of each tree (by its key).
struct TSentrelViewState {
    QRect Geometry;
    int Tab = 0;
    QString Selected[2];
};

// The watcher window ("Brannoch"): the current connections and the former
// ones as trees (connection, its shares, their open files), the information
// panel of the selected item, the status line with the counts and the
// commands on the selected connection (open, report, kick, kick list).  It
// only shows the watcher's lists and is rebuilt after every refresh.
class TSentrelForm : public QDialog {
    Q_OBJECT
public:
    explicit TSentrelForm(TSentrel* sentrel, QWidget* parent = nullptr);
    ~TSentrelForm() override;

    // Opens a folder, a computer's shares ("smb://host/") or a report page
    // (the desktop's program by default).
    using TOpener = std::function<void(const QString&)>;
    void SetFolderOpener(TOpener open) { openFolder_ = std::move(open); }
    void SetReportOpener(TOpener open) { openReport_ = std::move(open); }
    void SetMapHooks(TSentrelMapHooks hooks);
    TSentrelViewState ViewState() const;
    void RestoreViewState(const TSentrelViewState& state);

    QTreeWidget* CurrentTree() const { return tvCurrent_; }
    QTreeWidget* FormerTree() const { return tvFormer_; }
    QTabWidget* Tabs() const { return tabs_; }
    QString StatusText() const;
    QString InformationText() const;
    // "Connected": now minus the first-seen time of the selected item
    // (current tab only), refreshed every second.
    QString ConnectedText() const;
    // The hint shown over a tree position (the map device's, for a connection).
    QString HintAt(QTreeWidget* tree, const QPoint& pos) const;

    // Rebuilds both trees from the watcher's lists, keeping the selection.
    void ShowLists();

    // The commands on the selected item.
    void OpenFile();
    void GenerateReport();
    void KickSelected();
    void AddToKickList();
    void DeleteFromKickList();
    void ClearHistory();
    void SelectOnMap();
    void OpenComputer();
    // Enter or a double click on an item: "Open &File" for a file or share,
    // else "&Select on the Map".
    void RunDefault();
    // After the options dialog's OK: the kick mode and the trees anew.
    void OptionsChanged();

Q_SIGNALS:
    void OptionsRequested();
    // The window was minimised: it closes, and the program goes to the tray.
    void Minimized();

protected:
    void changeEvent(QEvent* event) override;

private:
    QTreeWidget* ActiveTree() const;
    const TWatchConnection* SelectedConnection() const;
    void FillTree(QTreeWidget* tree, const TWatchConnections& list);
    void UpdatePanel();
    void UpdateConnected();
    TDevice* DeviceOf(const TWatchConnection& connection) const;
    void UpdateKickMode();
    void SetKickMode(TKickStatus status);
    QAction* AddAction(QMenu* menu, const char* name, const QString& text, const QKeySequence& key);

    TSentrel* sentrel_ = nullptr;
    TReportFolder reportFolder_;
    TOpener openFolder_;
    TOpener openReport_;
    TSentrelMapHooks mapHooks_;
    QTabWidget* tabs_ = nullptr;
    QTreeWidget* tvCurrent_ = nullptr;
    QTreeWidget* tvFormer_ = nullptr;
    QPlainTextEdit* panel_ = nullptr;
    QLabel* connected_ = nullptr;
    QTimer* connectedTimer_ = nullptr;
    QLabel* status_ = nullptr;
    QMenu* popup_ = nullptr;
    QAction* actKick_ = nullptr;
    QAction* actOpenFile_ = nullptr;
    QAction* actSelectOnMap_ = nullptr;
    QAction* actOpenComputer_ = nullptr;
    QAction* actTwoPanel_ = nullptr;
    QAction* actConsole_ = nullptr;
    QAction* actEverybody_ = nullptr;
    QAction* actKickList_ = nullptr;
    QAction* actNobody_ = nullptr;
};

void RegisterSentrelLngWindow();

} // namespace corvix
