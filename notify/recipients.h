#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace corvix {

// The recipients of a ";"-separated text: spaces removed, empty and
// repeated (in any letter case) pieces dropped, in order.
QStringList SplitRecipients(const QString& text);

// The standard recipients ("StdRecipients" of Notification.ini): every
// address ever chosen in the recipients dialog.  Main thread only.
QStringList& StdRecipients();

// What the recipients dialog edits: a sorted list of addresses, each ticked
// or not.  The window shows it and forwards the buttons.
class TRecipientChoice {
public:
    struct TItem {
        QString Address;
        bool Ticked = false;
    };

    // The recipients of text ticked, then the standard recipients not yet
    // among them unticked; sorted alphabetically.
    TRecipientChoice(const QString& text, const QStringList& standard);

    const QList<TItem>& Items() const { return items_; }
    void SetTicked(int index, bool ticked) { items_[index].Ticked = ticked; }

    // "&Add": the trimmed answer; an address already listed is only
    // selected, a new one is added ticked.  Returns the index to select, -1
    // for an empty answer.
    int Add(const QString& answer);
    // "&Edit": a non-empty answer replaces the address, keeping its tick.
    // Returns the item's new index.
    int Edit(int index, const QString& answer);
    void Delete(int index);

    // OK: the ticked addresses in list order joined with "; "...
    QString Text() const;
    // ...and every listed address becomes a standard recipient.
    QStringList Addresses() const;

private:
    int IndexOf(const QString& address) const;
    int Insert(TItem item);

    QList<TItem> items_;
};

} // namespace corvix
