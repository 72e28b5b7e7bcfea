#include "discovery/wizardinquiry.h"

#include "core/checkpoint.h"
#include "monitor/addresscachelookup.h"

#include <QMetaObject>


namespace corvix {

QString CleanHostName(const QString& name)
{
    QString clean;
    clean.reserve(name.size());
    for (const QChar c : name) {
        if (c.unicode() >= 32 && c.unicode() != 127 && c.category() != QChar::Other_Control)
            clean += c;
    }
    return clean.trimmed();
}

TWizardInquiry::TWizardInquiry(QObject* parent) : QObject(parent) {}

TWizardInquiry::~TWizardInquiry()
{
    Stop();
}

quint64 TWizardInquiry::Start(const TIpRange& range, int timeOutMs)
{
    Checkpoint("WI.TWI.Start");
    Stop();
    ++generation_;
    running_ = true;
    run_ = TRun::Launch(this, [range, timeOutMs](TRun& run) {
        const std::uint64_t count = range.Count();
        for (std::uint64_t i = 0; i < count && !run.Stopped(); ++i) {
            const QString address = TIpRange::ToText(range.At(i));
            run.Post([address](TWizardInquiry& o) { Q_EMIT o.Looking(address); });
            const QString name = CleanHostName(ReverseLookup(address, timeOutMs));
            if (!name.isEmpty())
                run.Post([address, name](TWizardInquiry& o) { Q_EMIT o.Found(address, name); });
            run.Post([done = i + 1](TWizardInquiry& o) { Q_EMIT o.Progress(done); });
        }
        run.Post([](TWizardInquiry& o) {
            o.running_ = false;
            o.run_.reset();
            Q_EMIT o.Finished();
        });
    });
    return generation_;
}

void TWizardInquiry::Stop()
{
    if (run_) {
        run_->Detach();
        run_.reset();
    }
    running_ = false;
}

} // namespace corvix
