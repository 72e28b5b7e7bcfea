#pragma once

#include "core/detachedrun.h"
#include "notify/commandline.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace corvix {

// The program starts of notification rules, each on a worker of its own:
// after a short random pause (50 to 149 ms, so that the starts of one batch
// do not all hit the system at once) the program is started detached and
// never waited for.  Before runs on the main thread when a start is handed
// out, After when its attempt is over (the running program's count:
// TMonitor::IncExecuteCount / DecExecuteCount), so the two stay balanced
// while this object lives; a failure goes to Failed, also on the main
// thread.  The main thread never waits for a start.  Destroying the object
// lets the starts under way finish on their own without reporting back.
class TProgramStarts : public QObject {
public:
    using THook = std::function<void()>;
    using TFailed = std::function<void(const QString& program, const QString& reason)>;

    explicit TProgramStarts(QObject* parent = nullptr);
    ~TProgramStarts() override;

    void SetHooks(THook before, THook after);
    void SetFailed(TFailed failed) { failed_ = std::move(failed); }

    void Start(TProgramCommand command);
    // Starts handed out whose attempt is not over yet.
    int Running() const { return static_cast<int>(runs_.size()); }

    using TRun = TDetachedRun<TProgramStarts>;

private:
    void Ended(const TRun* run, const QString& program, const QString& error);

    THook before_, after_;
    TFailed failed_;
    std::vector<std::shared_ptr<TRun>> runs_;
};

} // namespace corvix
