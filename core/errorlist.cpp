#include "core/errorlist.h"

#include "core/checkpoint.h"

#include <QTime>

namespace corvix {

void TErrorList::AddError(const QString& message)
{
    Checkpoint("EU.AEAddError");
    if (closing_)
        return;
    if (indicator_)
        indicator_->ShowIndicator();
    if (message == lastError_)
        return; // an immediately repeated message is listed once
    lastError_ = message;
    while (entries_.size() >= Capacity)
        entries_.removeFirst();
    entries_ << QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(": ") +
                    message;
    if (echo_)
        echo_(message);
}

QStringList TErrorList::TakeErrors()
{
    Checkpoint("EU.SEShowErrors");
    if (closing_)
        return {};
    if (indicator_)
        indicator_->HideIndicator();
    lastError_.clear();
    QStringList taken;
    taken.swap(entries_);
    return taken;
}

TErrorList& ErrorList()
{
    static TErrorList list;
    return list;
}

} // namespace corvix
