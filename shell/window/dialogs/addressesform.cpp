#include "shell/window/dialogs/addressesform.h"

#include "core/checkpoint.h"
#include "core/strholder.h"
#include "core/ui/formtranslator.h"
#include "core/userinterface.h"
#include "shell/window/dialogs/dialogparts.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace corvix {

TAddressesForm::TAddressesForm(QWidget* parent, TAsk ask) : QDialog(parent), ask_(std::move(ask))
{
    setObjectName(QStringLiteral("AddressesForm"));
    setWindowTitle(QStringLiteral("Addresses"));
    if (!ask_)
        ask_ = [this](const QString& current, QString& answer) {
            bool ok = false;
            answer = QInputDialog::getText(this, windowTitle(), GetItem(QStringLiteral("Address")), QLineEdit::Normal,
                                           current, &ok);
            return ok;
        };
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("lbAddresses"));
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    QPushButton* btAdd = button("btAdd", QStringLiteral("&Add"));
    btEdit_ = button("btEdit", QStringLiteral("&Edit"));
    btDelete_ = button("btDelete", QStringLiteral("&Delete"));
    btCopy_ = button("btCopy", QStringLiteral("&Copy"));
    btClear_ = button("btClear", QStringLiteral("C&lear"));
    auto* column = new QVBoxLayout;
    for (QPushButton* b : {btAdd, btEdit_, btDelete_, btCopy_, btClear_})
        column->addWidget(b);
    column->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addWidget(list_, 1);
    row->addLayout(column);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row, 1);
    AddOkCancel(*this, *layout, QStringLiteral("Addresses"));

    connect(btAdd, &QPushButton::clicked, this, &TAddressesForm::AddAddress);
    connect(btEdit_, &QPushButton::clicked, this, &TAddressesForm::EditAddress);
    connect(list_, &QListWidget::itemDoubleClicked, this, &TAddressesForm::EditAddress);
    connect(btDelete_, &QPushButton::clicked, this, &TAddressesForm::DeleteAddress);
    connect(btCopy_, &QPushButton::clicked, this, &TAddressesForm::CopyAddress);
    connect(btClear_, &QPushButton::clicked, this, &TAddressesForm::ClearAddresses);
    connect(list_, &QListWidget::currentRowChanged, this, &TAddressesForm::UpdateButtons);
    Process(this);
    UpdateButtons();
}

void TAddressesForm::SetAddresses(const QStringList& addresses)
{
    list_->clear();
    list_->addItems(addresses);
    list_->setCurrentRow(addresses.isEmpty() ? -1 : 0);
    UpdateButtons();
}

QStringList TAddressesForm::Addresses() const
{
    QStringList result;
    for (int i = 0; i < list_->count(); ++i)
        result << list_->item(i)->text();
    return result;
}

void TAddressesForm::UpdateButtons()
{
    const bool selected = list_->currentRow() >= 0;
    btEdit_->setEnabled(selected);
    btDelete_->setEnabled(selected);
    btCopy_->setEnabled(selected);
    btClear_->setEnabled(list_->count() > 0);
}

void TAddressesForm::Store(const QString& text, bool replace)
{
    const QString address = text.trimmed();
    if (address.isEmpty())
        return;
    const auto found = list_->findItems(address, Qt::MatchFixedString);
    if (!found.isEmpty()) {
        list_->setCurrentItem(found.first());
    } else if (replace && list_->currentItem()) {
        list_->currentItem()->setText(address);
    } else {
        list_->addItem(address);
        list_->setCurrentRow(list_->count() - 1);
    }
    UpdateButtons();
}

void TAddressesForm::AddAddress()
{
    QString answer;
    if (ask_(QString(), answer))
        Store(answer, false);
}

void TAddressesForm::EditAddress()
{
    if (!list_->currentItem())
        return;
    QString answer;
    if (ask_(list_->currentItem()->text(), answer))
        Store(answer, true);
}

void TAddressesForm::DeleteAddress()
{
    if (list_->currentRow() < 0 || !AskUser(GetItem(QStringLiteral("DeleteSelectedRecord")), false))
        return;
    std::unique_ptr<QListWidgetItem> removed(list_->takeItem(list_->currentRow())); // the list gives it up
    UpdateButtons();
}

void TAddressesForm::CopyAddress()
{
    if (list_->currentItem())
        QApplication::clipboard()->setText(list_->currentItem()->text());
}

void TAddressesForm::ClearAddresses()
{
    if (list_->count() == 0 || !AskUser(GetItem(QStringLiteral("ClearAddressesList")), false))
        return;
    list_->clear();
    UpdateButtons();
}

bool ChangeData(QStringList& addresses, QWidget* parent)
{
    Checkpoint("AU.CDChangeData");
    TAddressesForm form(parent);
    form.SetAddresses(addresses);
    if (form.exec() != QDialog::Accepted)
        return false;
    addresses = form.Addresses();
    return true;
}

} // namespace corvix
