#pragma once

#include "notify/report.h"
#include "watcher/sentrel.h"

#include <QDialog>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace corvix {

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

    // Opens a folder or a report page (the desktop's program by default).
    using TOpener = std::function<void(const QString&)>;
    void SetFolderOpener(TOpener open) { openFolder_ = std::move(open); }
    void SetReportOpener(TOpener open) { openReport_ = std::move(open); }

    QTreeWidget* CurrentTree() const { return tvCurrent_; }
    QTreeWidget* FormerTree() const { return tvFormer_; }
    QTabWidget* Tabs() const { return tabs_; }
    QString StatusText() const;
    QString InformationText() const;

    // Rebuilds both trees from the watcher's lists, keeping the selection.
    void ShowLists();

    // The commands on the selected item.
    void OpenFile();
    void GenerateReport();
    void KickSelected();
    void AddToKickList();
    void DeleteFromKickList();
    void ClearHistory();
    // After the options dialog's OK: the kick mode and the trees anew.
    void OptionsChanged();

Q_SIGNALS:
    void OptionsRequested();

private:
    QTreeWidget* ActiveTree() const;
    const TWatchConnection* SelectedConnection() const;
    void FillTree(QTreeWidget* tree, const TWatchConnections& list);
    void UpdatePanel();
    void UpdateKickMode();
    void SetKickMode(TKickStatus status);
    QAction* AddAction(QMenu* menu, const char* name, const QString& text, const QKeySequence& key);

    TSentrel* sentrel_ = nullptr;
    TReportFolder reportFolder_;
    TOpener openFolder_;
    TOpener openReport_;
    QTabWidget* tabs_ = nullptr;
    QTreeWidget* tvCurrent_ = nullptr;
    QTreeWidget* tvFormer_ = nullptr;
    QPlainTextEdit* panel_ = nullptr;
    QLabel* status_ = nullptr;
    QMenu* popup_ = nullptr;
    QAction* actKick_ = nullptr;
    QAction* actOpenFile_ = nullptr;
    QAction* actEverybody_ = nullptr;
    QAction* actKickList_ = nullptr;
    QAction* actNobody_ = nullptr;
};

void RegisterSentrelLngWindow();

} // namespace corvix
