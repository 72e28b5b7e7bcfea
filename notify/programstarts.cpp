#include "notify/programstarts.h"

#include "core/checkpoint.h"
#include "notify/programstart.h"

#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <thread>

namespace corvix {

TProgramStarts::TProgramStarts(QObject* parent) : QObject(parent) {}

TProgramStarts::~TProgramStarts()
{
    for (const auto& run : runs_)
        run->Detach();
}

void TProgramStarts::SetHooks(THook before, THook after)
{
    before_ = std::move(before);
    after_ = std::move(after);
}

void TProgramStarts::Start(TProgramCommand command)
{
    Checkpoint("PS.TPS.Start");
    const auto pause = std::chrono::milliseconds(QRandomGenerator::global()->bounded(50, 150));
    if (before_)
        before_();
    auto run = TRun::Launch(this, [command = std::move(command), pause](TRun& self) {
        std::this_thread::sleep_for(pause);
        QString error;
        if (StartProgram(command, &error))
            error.clear();
        else if (error.isEmpty())
            error = QStringLiteral("cannot start");
        self.Post([&self, program = command.Program, error](TProgramStarts& owner) {
            owner.Ended(&self, program, error);
        });
    });
    runs_.push_back(std::move(run));
}

void TProgramStarts::Ended(const TRun* run, const QString& program, const QString& error)
{
    const auto it = std::find_if(runs_.begin(), runs_.end(), [run](const auto& r) { return r.get() == run; });
    if (it == runs_.end())
        return;
    runs_.erase(it);
    if (after_)
        after_();
    if (!error.isEmpty() && failed_)
        failed_(program, error);
}

} // namespace corvix
