#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QListWidget;
class QPushButton;

namespace corvix {

// "Addresses": the extra addresses of a device as a list to add to, edit,
// delete from, copy from and clear.
class TAddressesForm : public QDialog {
public:
    // The question for a new or changed address ("Address"); tests give their own.
    using TAsk = std::function<bool(const QString& current, QString& answer)>;
    explicit TAddressesForm(QWidget* parent = nullptr, TAsk ask = {});
    void SetAddresses(const QStringList& addresses);
    QStringList Addresses() const;

    void AddAddress();
    void EditAddress();
    void DeleteAddress();
    void CopyAddress();
    void ClearAddresses();

private:
    void UpdateButtons();
    // Appends (or, editing, replaces the selected entry by) the trimmed
    // text unless it is listed already; then the listed entry is selected.
    void Store(const QString& text, bool replace);
    TAsk ask_;
    QListWidget* list_ = nullptr;
    QPushButton* btEdit_ = nullptr;
    QPushButton* btDelete_ = nullptr;
    QPushButton* btCopy_ = nullptr;
    QPushButton* btClear_ = nullptr;
};

// Opens the editor on the addresses; true and the new list on OK.
bool ChangeData(QStringList& addresses, QWidget* parent);

} // namespace corvix
