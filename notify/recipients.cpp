#include "notify/recipients.h"

#include <algorithm>

namespace corvix {

QStringList SplitRecipients(const QString& text)
{
    QStringList result;
    QString compact = text;
    compact.remove(QLatin1Char(' '));
    for (const QString& piece : compact.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!result.contains(piece, Qt::CaseInsensitive))
            result << piece;
    }
    return result;
}

QStringList& StdRecipients()
{
    static QStringList list;
    return list;
}

TRecipientChoice::TRecipientChoice(const QString& text, const QStringList& standard)
{
    for (const QString& address : SplitRecipients(text))
        Insert({address, true});
    for (const QString& address : standard) {
        const QString trimmed = address.trimmed();
        if (!trimmed.isEmpty() && IndexOf(trimmed) < 0)
            Insert({trimmed, false});
    }
}

int TRecipientChoice::IndexOf(const QString& address) const
{
    for (int i = 0; i < items_.size(); ++i) {
        if (items_[i].Address.compare(address, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TRecipientChoice::Insert(TItem item)
{
    const auto at = std::upper_bound(items_.begin(), items_.end(), item, [](const TItem& a, const TItem& b) {
        return a.Address.compare(b.Address, Qt::CaseInsensitive) < 0;
    });
    const int index = int(at - items_.begin());
    items_.insert(index, std::move(item));
    return index;
}

int TRecipientChoice::Add(const QString& answer)
{
    const QString address = answer.trimmed();
    if (address.isEmpty())
        return -1;
    const int existing = IndexOf(address);
    return existing >= 0 ? existing : Insert({address, true});
}

int TRecipientChoice::Edit(int index, const QString& answer)
{
    const QString address = answer.trimmed();
    if (address.isEmpty() || index < 0 || index >= items_.size())
        return index;
    const bool ticked = items_[index].Ticked;
    items_.removeAt(index);
    // An edit onto an address already listed merges the two.
    const int existing = IndexOf(address);
    if (existing >= 0) {
        items_[existing].Ticked = items_[existing].Ticked || ticked;
        return existing;
    }
    return Insert({address, ticked});
}

void TRecipientChoice::Delete(int index)
{
    if (index >= 0 && index < items_.size())
        items_.removeAt(index);
}

QString TRecipientChoice::Text() const
{
    QStringList ticked;
    for (const TItem& item : items_) {
        if (item.Ticked)
            ticked << item.Address;
    }
    return ticked.join(QStringLiteral("; "));
}

QStringList TRecipientChoice::Addresses() const
{
    QStringList all;
    for (const TItem& item : items_)
        all << item.Address;
    return all;
}

} // namespace corvix
