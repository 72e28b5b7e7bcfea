#include "notify/ui/recipientsform.h"

#include "core/checkpoint.h"
#include "core/strholder.h"
#include "core/ui/dialogparts.h"
#include "core/ui/formtranslator.h"
#include "core/userinterface.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvix {

TRecipientsForm::TRecipientsForm(const QString& text, const QStringList& standard, TAsk ask, QWidget* parent)
    : QDialog(parent), choice_(text, standard), ask_(std::move(ask))
{
    setObjectName(QStringLiteral("RecipientsForm"));
    setWindowTitle(QStringLiteral("Recipients"));
    auto* group = new QGroupBox(QStringLiteral("Choose addresses of recipients"), this);
    group->setObjectName(QStringLiteral("gbRecipients"));
    lbRecipients_ = new QListWidget(group);
    lbRecipients_->setObjectName(QStringLiteral("lbRecipients"));
    auto* add = new QPushButton(QStringLiteral("&Add"), group);
    add->setObjectName(QStringLiteral("btAdd"));
    btEdit_ = new QPushButton(QStringLiteral("&Edit"), group);
    btEdit_->setObjectName(QStringLiteral("btEdit"));
    btDelete_ = new QPushButton(QStringLiteral("&Delete"), group);
    btDelete_->setObjectName(QStringLiteral("btDelete"));
    auto* column = new QVBoxLayout;
    column->addWidget(add);
    column->addWidget(btEdit_);
    column->addWidget(btDelete_);
    column->addStretch(1);
    auto* row = new QHBoxLayout(group);
    row->addWidget(lbRecipients_, 1);
    row->addLayout(column);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group, 1);
    AddDialogButtons(this, layout, QStringLiteral("Notification"));

    connect(add, &QPushButton::clicked, this, &TRecipientsForm::Add);
    connect(btEdit_, &QPushButton::clicked, this, &TRecipientsForm::Edit);
    connect(btDelete_, &QPushButton::clicked, this, &TRecipientsForm::Delete);
    connect(lbRecipients_, &QListWidget::itemDoubleClicked, this, &TRecipientsForm::Edit);
    connect(lbRecipients_, &QListWidget::currentRowChanged, this, &TRecipientsForm::UpdateButtons);
    connect(lbRecipients_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        choice_.SetTicked(lbRecipients_->row(item), item->checkState() == Qt::Checked);
    });
    resize(360, 300);
    Refill(-1);
    Process(this);
}

void TRecipientsForm::Refill(int select)
{
    const QSignalBlocker block(lbRecipients_);
    lbRecipients_->clear();
    for (const TRecipientChoice::TItem& item : choice_.Items()) {
        auto* row = new QListWidgetItem(item.Address, lbRecipients_);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(item.Ticked ? Qt::Checked : Qt::Unchecked);
    }
    lbRecipients_->setCurrentRow(select);
    UpdateButtons();
}

void TRecipientsForm::UpdateButtons()
{
    const bool selected = lbRecipients_->currentRow() >= 0;
    btEdit_->setEnabled(selected);
    btDelete_->setEnabled(selected);
    lbRecipients_->setEnabled(lbRecipients_->count() > 0);
}

void TRecipientsForm::Add()
{
    Checkpoint("RU.TRF.btAddClick");
    const int index = choice_.Add(ask_(QString()));
    if (index >= 0)
        Refill(index);
}

void TRecipientsForm::Edit()
{
    Checkpoint("RU.TRF.btEditClick");
    const int row = lbRecipients_->currentRow();
    if (row < 0)
        return;
    Refill(choice_.Edit(row, ask_(choice_.Items().at(row).Address)));
}

void TRecipientsForm::Delete()
{
    Checkpoint("RU.TRF.btDeleteClick");
    const int row = lbRecipients_->currentRow();
    if (row < 0 || !AskUser(GetItem(QStringLiteral("DeleteSelectedRecord")), false))
        return;
    choice_.Delete(row);
    Refill(std::min(row, int(choice_.Items().size()) - 1));
}

bool ChangeRecipients(QString& text, QStringList& standard, const TRecipientsForm::TAsk& ask, QWidget* parent)
{
    Checkpoint("RU.CRChangeRecipients");
    TRecipientsForm form(text, standard, ask ? ask : TRecipientsForm::TAsk(&AskAddressBox), parent);
    if (form.exec() != QDialog::Accepted)
        return false;
    text = form.Choice().Text();
    standard = form.Choice().Addresses();
    return true;
}

QString AskAddressBox(const QString& current)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(QApplication::activeWindow(), QStringLiteral("Corvalis"),
                                                 GetItem(QStringLiteral("Address")), QLineEdit::Normal, current, &ok);
    return ok ? answer.trimmed() : QString();
}

} // namespace corvix
