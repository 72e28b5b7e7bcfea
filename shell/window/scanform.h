#pragma once

#include "discovery/portlist.h"
#include "discovery/scanprobes.h"

#include <QDialog>
#include <QIcon>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace corvix {

class TPortEditor;
class TPortScanner;

// The network scan window: the scan page (results, progress, counts, Stop and
// Rescan) and the options page (ports taking part, which devices).  The scan
// runs on the scanner's worker; every outcome comes back here on the main
// thread, so the window never waits for the network.  OK keeps the options
// in "PortScan.ini".
class TScanForm : public QDialog {
    Q_OBJECT
public:
    explicit TScanForm(QWidget* parent = nullptr);
    ~TScanForm() override;

    // Shows the scan page and starts a scan (scanNow) or shows the options.
    void Open(bool scanNow);
    void Scan();
    void OnStop();
    bool IsScanning() const;
    QTreeWidget* Results() const { return lvResults_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void OnProbe(quint64 generation, int index, TProbeOutcome outcome);
    void IncProgressBar();
    void FillImages();
    void UpdateCounts();
    void FillPorts();
    void ApplyPortChecks();
    void RunCommand(QTreeWidgetItem* item);
    void Accept();

    TPortList ports_;
    std::vector<TScanProbe> probes_;
    std::unique_ptr<TPortScanner> scanner_;
    int done_ = 0;
    int found_ = 0;
    bool exhaustionReported_ = false;

    QTabWidget* pages_ = nullptr;
    QTreeWidget* lvResults_ = nullptr;
    QProgressBar* pbProgress_ = nullptr;
    QLabel* lbStatus_ = nullptr;
    QLabel* lbCounts_ = nullptr;
    QPushButton* btStop_ = nullptr;
    QPushButton* btRescan_ = nullptr;
    QListWidget* edPortsList_ = nullptr;
    QRadioButton* rbActive_ = nullptr;
    QRadioButton* rbAll_ = nullptr;
    TPortEditor* portEditor_ = nullptr;
    std::vector<QIcon> images_; // by port index
};

// "&Scan..." (scanNow) and "Scan &Options...": opens the scan window of the
// main window (one at a time) and returns it.
TScanForm* ShowScanForm(QWidget* mainWindow, bool scanNow);

// "&Scan..." (actScan) and "Scan &Options..." (actScanOptions) into the
// menu, owned by the main window; they act only while ready() says so.
void AddScanActions(QWidget& mainWindow, QMenu& menu, std::function<bool()> ready);

void RegisterScanLngWindow();

} // namespace corvix
