#pragma once

#include "core/detachedrun.h"
#include "discovery/wizardrange.h"

#include <QObject>
#include <QString>

#include <memory>

namespace corvix {

// A host name as shown and stored: control characters removed, blanks trimmed.
QString CleanHostName(const QString& name);

// The map wizard's walk over a range: one reverse lookup after another on a
// worker thread, each result handed to the main thread.  A new Start, Stop or
// the destruction ends the older walk: it stops at its next address and its
// late results are never delivered.  The main thread never waits for it.
class TWizardInquiry : public QObject {
    Q_OBJECT
public:
    explicit TWizardInquiry(QObject* parent = nullptr);
    ~TWizardInquiry() override;

    // timeOutMs < 0: each lookup takes as long as the name service needs.
    quint64 Start(const TIpRange& range, int timeOutMs);
    void Stop();
    bool IsRunning() const { return running_; }

    using TRun = TDetachedRun<TWizardInquiry>;

Q_SIGNALS:
    void Looking(const QString& address);
    // A name came back (cleaned; never empty).
    void Found(const QString& address, const QString& name);
    void Progress(quint64 done);
    void Finished();

private:
    quint64 generation_ = 0;
    bool running_ = false;
    std::shared_ptr<TRun> run_;
};

} // namespace corvix
