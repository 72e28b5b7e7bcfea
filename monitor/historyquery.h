#pragma once

#include <QString>

#include <map>
#include <vector>

namespace corvix {

// What the history holds for a device over a period, read on any thread
// through a read-only connection of its own (never blocking the writer).

// The periods the history window and the map information offer.
enum class THistoryPeriod : int { Hour = 0, Day, Week, Month };
qint64 HistoryPeriodMs(THistoryPeriod period);

// One stretch of the period: the mean round-trip time of the answers in it
// and the share of up verdicts.
struct THistoryBucket {
    qint64 StartMs = 0;
    double RoundTripMs = -1; // -1: no answer with a time in the bucket
    double Availability = -1; // 0..1; -1: no verdict in the bucket
};

// Down verdicts in a row: from the first of them to the next up verdict
// (EndMs -1: still down at the end of the period).
struct THistoryOutage {
    qint64 StartMs = 0;
    qint64 EndMs = -1;
    QString Text; // the status text of the first down verdict
};

struct THistorySeries {
    int Verdicts = 0;
    int UpVerdicts = 0;
    std::vector<THistoryBucket> Buckets;
    std::vector<THistoryOutage> Outages;
    // Share of up verdicts, 0..1; -1 without any verdict.
    double Availability() const { return Verdicts ? double(UpVerdicts) / Verdicts : -1.0; }
};

// The verdicts of one device in [fromMs, toMs), summed up in at most
// `buckets` equal stretches.  A missing or unreadable file gives an empty series.
THistorySeries ReadHistory(const QString& file, const QString& map, int deviceId, qint64 fromMs, qint64 toMs,
                           int buckets = 500);

// Per device ID of a map: the share of up verdicts in [fromMs, toMs)
// (devices without a verdict there are missing).
std::map<int, double> ReadAvailability(const QString& file, const QString& map, qint64 fromMs, qint64 toMs);

} // namespace corvix
