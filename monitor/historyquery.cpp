#include "monitor/historyquery.h"

#include "monitor/historydb.h"

#include <QFile>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace corvix {

qint64 HistoryPeriodMs(THistoryPeriod period)
{
    constexpr qint64 hour = 3600LL * 1000;
    switch (period) {
    case THistoryPeriod::Hour:
        return hour;
    case THistoryPeriod::Day:
        return 24 * hour;
    case THistoryPeriod::Week:
        return 7 * 24 * hour;
    case THistoryPeriod::Month:
        return 30 * 24 * hour;
    }
    return 24 * hour;
}

THistorySeries ReadHistory(const QString& file, const QString& map, int deviceId, qint64 fromMs, qint64 toMs,
                           int buckets)
{
    THistorySeries series;
    if (toMs <= fromMs || !QFile::exists(file))
        return series;
    buckets = std::max(1, buckets);
    const double width = double(toMs - fromMs) / buckets;
    struct TSum {
        double Rtt = 0;
        int Timed = 0;
        int Up = 0;
        int All = 0;
    };
    std::vector<TSum> sums(static_cast<size_t>(buckets));

    THistoryConnection connection;
    if (!connection.OpenReadOnly(file))
        return series;
    {
        QSqlQuery query(connection.Db());
        query.setForwardOnly(true);
        if (!query.prepare(QStringLiteral(
                "SELECT v.time, v.up, v.rtt, t.text FROM devices d JOIN verdicts v ON v.device = d.id "
                "LEFT JOIN texts t ON t.id = v.text "
                "WHERE d.map = ? AND d.device = ? AND v.time >= ? AND v.time < ? ORDER BY v.time")))
            return series;
        query.addBindValue(map);
        query.addBindValue(deviceId);
        query.addBindValue(fromMs);
        query.addBindValue(toMs);
        if (!query.exec())
            return series;
        while (query.next()) {
            const qint64 time = query.value(0).toLongLong();
            const bool up = query.value(1).toInt() != 0;
            const QVariant rtt = query.value(2);
            TSum& sum = sums[size_t(std::clamp(int(double(time - fromMs) / width), 0, buckets - 1))];
            ++sum.All;
            ++series.Verdicts;
            if (up) {
                ++sum.Up;
                ++series.UpVerdicts;
                if (!rtt.isNull()) {
                    sum.Rtt += rtt.toDouble();
                    ++sum.Timed;
                }
                if (!series.Outages.empty() && series.Outages.back().EndMs < 0)
                    series.Outages.back().EndMs = time;
            } else if (series.Outages.empty() || series.Outages.back().EndMs >= 0) {
                series.Outages.push_back({time, -1, query.value(3).toString()});
            }
        }
    }
    series.Buckets.reserve(sums.size());
    for (size_t i = 0; i < sums.size(); ++i) {
        THistoryBucket bucket;
        bucket.StartMs = fromMs + qint64(double(i) * width);
        if (sums[i].Timed)
            bucket.RoundTripMs = sums[i].Rtt / sums[i].Timed;
        if (sums[i].All)
            bucket.Availability = double(sums[i].Up) / sums[i].All;
        series.Buckets.push_back(bucket);
    }
    return series;
}

std::map<int, double> ReadAvailability(const QString& file, const QString& map, qint64 fromMs, qint64 toMs)
{
    std::map<int, double> result;
    if (!QFile::exists(file))
        return result;
    THistoryConnection connection;
    if (!connection.OpenReadOnly(file))
        return result;
    QSqlQuery query(connection.Db());
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("SELECT d.device, SUM(v.up), COUNT(*) FROM devices d JOIN verdicts v "
                                      "ON v.device = d.id WHERE d.map = ? AND v.time >= ? AND v.time < ? "
                                      "GROUP BY d.device")))
        return result;
    query.addBindValue(map);
    query.addBindValue(fromMs);
    query.addBindValue(toMs);
    if (!query.exec())
        return result;
    while (query.next()) {
        const int all = query.value(2).toInt();
        if (all > 0)
            result[query.value(0).toInt()] = query.value(1).toDouble() / all;
    }
    return result;
}

} // namespace corvix
