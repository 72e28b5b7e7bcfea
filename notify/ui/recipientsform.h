#pragma once

#include "notify/recipients.h"

#include <QDialog>

#include <functional>

class QListWidget;
class QPushButton;

namespace corvix {

// "Recipients": the addresses of a ";"-separated text ticked, the other
// standard recipients unticked, sorted.  Window name "RecipientsForm".
class TRecipientsForm : public QDialog {
    Q_OBJECT
public:
    // ask: the address input box (current text in, answer out; empty when
    // cancelled).
    using TAsk = std::function<QString(const QString& current)>;

    TRecipientsForm(const QString& text, const QStringList& standard, TAsk ask, QWidget* parent = nullptr);

    const TRecipientChoice& Choice() const { return choice_; }

    void Add();
    void Edit();
    void Delete();

private:
    void Refill(int select);
    void UpdateButtons();

    TRecipientChoice choice_;
    TAsk ask_;
    QListWidget* lbRecipients_ = nullptr;
    QPushButton* btEdit_ = nullptr;
    QPushButton* btDelete_ = nullptr;
};

// Edits text with the dialog; on OK text becomes the ticked addresses and
// standard every listed address.  Returns whether OK was chosen.
bool ChangeRecipients(QString& text, QStringList& standard, const TRecipientsForm::TAsk& ask,
                      QWidget* parent = nullptr);

// The input box the dialog asks addresses with.
QString AskAddressBox(const QString& current);

} // namespace corvix
