#include "notify/ui/extcmdform.h"

#include "core/checkpoint.h"
#include "core/strholder.h"
#include "core/ui/dialogparts.h"
#include "core/ui/formtranslator.h"
#include "core/userinterface.h"
#include "map/devicetypes.h"
#include "notify/externalcommand.h"

#include <QAction>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvix {


TExtCmdForm::TExtCmdForm(TExternalCommand& command, const TGroups& types, QWidget* parent)
    : QDialog(parent), command_(command)
{
    setObjectName(QStringLiteral("ExtCmdForm"));
    setWindowTitle(QStringLiteral("External Command Properties"));
    edComment_ = Named(new QLineEdit(this), "edComment");
    edApplication_ = Named(new QLineEdit(this), "edApplication");
    auto* browse = new QToolButton(this);
    browse->setObjectName(QStringLiteral("btApplication"));
    browse->setText(QStringLiteral("..."));
    edParameters_ = Named(new QLineEdit(this), "edParameters");
    auto* note = new QLabel(QStringLiteral("You can use %Address, %IP, %Name in parameters"), this);
    note->setObjectName(QStringLiteral("lbParametersNote"));
    lbGroups_ = new QListWidget(this);
    lbGroups_->setObjectName(QStringLiteral("lbGroups"));
    lbGroups_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* selectAll = new QAction(QStringLiteral("&Select All"), lbGroups_);
    selectAll->setObjectName(QStringLiteral("actSelectAll"));
    auto* unselectAll = new QAction(QStringLiteral("&Unselect All"), lbGroups_);
    unselectAll->setObjectName(QStringLiteral("actUnselectAll"));
    lbGroups_->addAction(selectAll);
    lbGroups_->addAction(unselectAll);
    applicationFilter_ = new TFileFilter(QStringLiteral("odApplication"),
                                         QStringLiteral("Applications|*|Shell scripts (*.sh)|*.sh"), this);

    auto* grid = new QGridLayout;
    grid->addWidget(BuddyLabel("lbComment", QStringLiteral("&Comment"), edComment_, this), 0, 0);
    grid->addWidget(edComment_, 0, 1, 1, 2);
    grid->addWidget(BuddyLabel("lbApplication", QStringLiteral("&Application"), edApplication_, this), 1,
                    0);
    grid->addWidget(edApplication_, 1, 1);
    grid->addWidget(browse, 1, 2);
    grid->addWidget(BuddyLabel("lbParameters", QStringLiteral("&Parameters"), edParameters_, this), 2, 0);
    grid->addWidget(edParameters_, 2, 1, 1, 2);
    grid->addWidget(note, 3, 1, 1, 2);
    grid->addWidget(BuddyLabel("lbGroups", QStringLiteral("A&ssign to devices"), lbGroups_, this), 4, 0,
                    1, 3);
    grid->addWidget(lbGroups_, 5, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    AddDialogButtons(this, layout, QStringLiteral("ExtCmds"));

    connect(selectAll, &QAction::triggered, this, [this] { TickAll(true); });
    connect(unselectAll, &QAction::triggered, this, [this] { TickAll(false); });
    connect(browse, &QToolButton::clicked, this, &TExtCmdForm::BrowseApplication);
    resize(420, 420);
    Process(this);

    edComment_->setText(command_.Comment);
    edApplication_->setText(command_.Application);
    edParameters_->setText(command_.Parameters);
    for (const auto& type : types) {
        auto* item = new QListWidgetItem(type->Name, lbGroups_);
        item->setData(Qt::UserRole, type->Id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        const bool ticked = command_.Groups.isEmpty() || command_.Groups.contains(type->Id);
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
}

void TExtCmdForm::TickAll(bool ticked)
{
    for (int i = 0; i < lbGroups_->count(); ++i)
        lbGroups_->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void TExtCmdForm::BrowseApplication()
{
    const QString chosen = QFileDialog::getOpenFileName(this, QString(), edApplication_->text(),
                                                        applicationFilter_->QtFilter());
    if (!chosen.isEmpty())
        edApplication_->setText(chosen);
}

void TExtCmdForm::accept()
{
    Checkpoint("ECU.TECF.btOKClick");
    if (edComment_->text().trimmed().isEmpty()) {
        ShowMessage(MessageKind::Error, GetItem(QStringLiteral("EnterComment")));
        edComment_->setFocus();
        return;
    }
    if (edApplication_->text().trimmed().isEmpty()) {
        ShowMessage(MessageKind::Error, GetItem(QStringLiteral("EnterApplication")));
        edApplication_->setFocus();
        return;
    }
    command_.Comment = edComment_->text().trimmed();
    command_.Application = edApplication_->text().trimmed();
    command_.Parameters = edParameters_->text().trimmed();
    QList<int> groups;
    for (int i = 0; i < lbGroups_->count(); ++i)
        if (lbGroups_->item(i)->checkState() == Qt::Checked)
            groups << lbGroups_->item(i)->data(Qt::UserRole).toInt();
    if (groups.size() == lbGroups_->count())
        groups.clear();
    command_.Groups = groups;
    QDialog::accept();
}

bool ConfigureExternalCommand(TExternalCommand& command, const TGroups& types, QWidget* parent)
{
    Checkpoint("ECU.TEC.Configure");
    TExtCmdForm form(command, types, parent);
    return form.exec() == QDialog::Accepted;
}

} // namespace corvix
