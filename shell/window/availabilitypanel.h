#pragma once

#include "monitor/historyquery.h"

#include <QWidget>

#include <vector>

class QComboBox;
class QTreeWidget;

namespace corvix {

class TMap;

// The map information's availability part: every checked device of the map
// with its share of up verdicts over the chosen period, read from the
// history on a worker.
class TAvailabilityPanel : public QWidget {
    Q_OBJECT
public:
    // map may be null (a window made for the language file).
    TAvailabilityPanel(QWidget* parent, const TMap* map, QString file);

    void SetPeriod(THistoryPeriod period);
    QTreeWidget* List() const { return lvAvailability_; }
    bool IsLoaded() const { return loaded_; }

Q_SIGNALS:
    void Loaded();

private:
    struct TRow {
        int Id;
        QString Name;
        QString Address;
    };
    void Reload();
    void Show(const std::map<int, double>& availability);

    QString file_;
    QString map_;
    std::vector<TRow> rows_;
    int generation_ = 0;
    bool loaded_ = false;
    QComboBox* cbPeriod_ = nullptr;
    QTreeWidget* lvAvailability_ = nullptr;
};

} // namespace corvix
