#pragma once

#include "monitor/historyquery.h"

#include <QDialog>

class QChartView;
class QComboBox;
class QLabel;
class QTreeWidget;

namespace corvix {

class TDevice;
class TMap;

// "History": a device's round-trip time and availability over the last
// hour, day, week or month, its availability percentage and its outages,
// read from History.db on a worker (the window never waits for the file).
class THistoryForm : public QDialog {
    Q_OBJECT
public:
    // file: the history database; map and deviceId name the device there.
    // An empty map makes a window for the language file only.
    THistoryForm(QWidget* parent, QString file, QString map, int deviceId, const QString& deviceName);

    // Opens a window for the device (closed and freed by the user).
    static THistoryForm* ShowHistory(QWidget* parent, const TMap& map, const TDevice& device);

    void SetPeriod(THistoryPeriod period);
    THistoryPeriod Period() const;
    // The series shown last; Loaded() is emitted when a reading arrives.
    const THistorySeries& Series() const { return series_; }
    bool IsLoaded() const { return loaded_; }
    QTreeWidget* Outages() const { return lvOutages_; }
    QLabel* AvailabilityLabel() const { return lbAvailabilityValue_; }

Q_SIGNALS:
    void Loaded();

private:
    void Reload();
    void Show(const THistorySeries& series, qint64 fromMs, qint64 toMs);

    QString file_;
    QString map_;
    int deviceId_;
    int generation_ = 0; // a reading that arrives after a newer request is dropped
    bool loaded_ = false;
    THistorySeries series_;
    QComboBox* cbPeriod_ = nullptr;
    QLabel* lbAvailabilityValue_ = nullptr;
    QLabel* lbRoundTrip_ = nullptr;
    QLabel* lbAvailability_ = nullptr;
    QLabel* lbNoData_ = nullptr;
    QChartView* chart_ = nullptr;
    QTreeWidget* lvOutages_ = nullptr;
};

// Registers the window for the language file.
void RegisterHistoryLngWindow();

} // namespace corvix
