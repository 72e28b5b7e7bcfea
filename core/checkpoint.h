#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <thread>

namespace corvix {

// The trace of where the main thread has been: the last 40 distinct names
// passed to Checkpoint, oldest first.  Names are string literals
// ("M.TTMF.FormCreate"); the trace keeps their pointers and compares their
// text, so recording allocates nothing.
class TCheckpointTrace {
public:
    static constexpr std::size_t Capacity = 40;

    // The thread that creates the trace is its main thread.
    TCheckpointTrace();

    void Record(const char* name);
    void SetSuspended(bool suspended) { suspended_ = suspended; }
    bool Suspended() const { return suspended_; }

    // Oldest first.
    QStringList Entries() const;
    std::size_t Count() const { return count_; }
    void Clear() { count_ = 0; }

    bool IsMainThread() const { return std::this_thread::get_id() == mainThread_; }

private:
    std::array<const char*, Capacity> names_{};
    std::size_t count_ = 0;
    std::thread::id mainThread_;
    bool suspended_ = false;
};

// The program-wide trace, created on first use; the program touches it first
// from the main thread at start.
TCheckpointTrace& CheckpointTrace();

// Records name when called on the main thread and the trace is not suspended.
inline void Checkpoint(const char* name) { CheckpointTrace().Record(name); }

// Suspends the trace for the lifetime of the guard (frequent idle handlers
// would otherwise push everything else out of it).
class TraceSuspender {
public:
    TraceSuspender() { CheckpointTrace().SetSuspended(true); }
    ~TraceSuspender() { CheckpointTrace().SetSuspended(false); }
    TraceSuspender(const TraceSuspender&) = delete;
    TraceSuspender& operator=(const TraceSuspender&) = delete;
};

} // namespace corvix
