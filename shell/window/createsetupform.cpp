#include "shell/window/createsetupform.h"

#include "core/checkpoint.h"
#include "core/config.h"
#include "core/filenames.h"
#include "core/strholder.h"
#include "core/ui/formtranslator.h"
#include "core/ui/helptopic.h"
#include "core/ui/lngwindows.h"
#include "core/userinterface.h"
#include "map/maps.h"
#include "shell/setupkit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvix {
namespace {

const QString FormName = QStringLiteral("CreateSetupForm");

QCheckBox* Choice(QWidget* parent, const char* name, const QString& text, bool checked)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    return box;
}

bool InsideProgramFolder(const QString& file)
{
    const QString folder = QDir::cleanPath(ProgramFolder());
    const QString path = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
    return path.startsWith(folder + u'/');
}

} // namespace

TCreateSetupForm::TCreateSetupForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(FormName);
    setWindowTitle(QStringLiteral("Create Setup"));
    SetHelpTopic(*this, QStringLiteral("MenuFile#CreateSetup"));
    auto* intro = new QLabel(QStringLiteral("You can create the distribution kit with your maps and settings.\r\n"
                                            "Then you can distribute it to other users of your network."),
                             this);
    intro->setObjectName(QStringLiteral("laIntro"));
    intro->setWordWrap(true);
    const TCreateSetupSettings& s = Config().CreateSetup;
    auto* group = new QGroupBox(QStringLiteral("What you want to put in the distribution kit?"), this);
    group->setObjectName(QStringLiteral("gbWhat"));
    cbGeneral_ = Choice(group, "cbGeneral", QStringLiteral("&General Program Preferences  (Corvix.ini)"), s.General);
    cbToolBar_ = Choice(group, "cbToolBar", QStringLiteral("&Toolbar Preferences (ToolBar.ini)"), s.ToolBar);
    cbNotification_ = Choice(group, "cbNotification", QStringLiteral("N&otification Preferences  (Notification.ini)"),
                             s.Notification);
    cbSentrel_ = Choice(group, "cbSentrel", QStringLiteral("&Sentrel Preferences  (Sentrel.ini)"), s.Sentrel);
    cbScan_ = Choice(group, "cbScan", QStringLiteral("&Scan Preferences  (PortScan.ini)"), s.PortScan);
    auto* groupLayout = new QVBoxLayout(group);
    for (QCheckBox* box : {cbGeneral_, cbToolBar_, cbNotification_, cbSentrel_, cbScan_})
        groupLayout->addWidget(box);
    auto* btNext = new QPushButton(QStringLiteral("&Next"), this);
    btNext->setObjectName(QStringLiteral("btNext"));
    btNext->setDefault(true);
    auto* btCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btNext);
    buttons->addWidget(btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(group);
    layout->addLayout(buttons);
    connect(btNext, &QPushButton::clicked, this, &TCreateSetupForm::Next);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    Process(this); // the texts of the current language
}

TKitChoices TCreateSetupForm::Choices() const
{
    TKitChoices c;
    c.GeneralPreferences = cbGeneral_->isChecked();
    c.ToolBarPreferences = cbToolBar_->isChecked();
    c.NotificationPreferences = cbNotification_->isChecked();
    c.SentrelPreferences = cbSentrel_->isChecked();
    c.ScanPreferences = cbScan_->isChecked();
    return c;
}

void TCreateSetupForm::Next()
{
    QFileDialog dialog(this, QStringLiteral("Choose distribution kit file name"), ProgramFolder(),
                       QStringLiteral("Setup kits (*.run)"));
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(QStringLiteral("run"));
    dialog.selectFile(ProposedKitName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().constFirst();
    // "No" ends the step; the dialog stays open.
    if (QFileInfo::exists(file) && !AskUser(FormatMessage(GetItem(QStringLiteral("Rewrite")), {file}), true))
        return;
    if (InsideProgramFolder(file) && !AskUser(GetItem(QStringLiteral("DistribInApplicationFolder")), true))
        return;
    kitFile_ = file;
    accept();
}

QString ProposedKitName()
{
    const QString last = Config().CreateSetup.DistribFileName;
    if (!last.trimmed().isEmpty())
        return AbsoluteFileName(last);
    QString name = CurrentMap() ? ExtractName(CurrentMap()->FileName) : QString();
    if (name.indexOf(u'.') >= 0)
        name.truncate(name.indexOf(u'.'));
    if (name.isEmpty())
        name = QStringLiteral("Setup");
    return ProgramFolder() + name + QStringLiteral(".run");
}

QAction* AddCreateSetupCommand(QWidget& window, QMenu& menu)
{
    auto* action = new QAction(QStringLiteral("Create &Setup..."), &window);
    action->setObjectName(QStringLiteral("actCreateSetup"));
    action->setStatusTip(QStringLiteral("Create the distribution kit with your maps and settings"));
    menu.addAction(action);
    QPointer<QWidget> owner(&window);
    QObject::connect(action, &QAction::triggered, &window, [owner] {
        Checkpoint("CSU.CSCreateSetup");
        if (!owner)
            return;
        TCreateSetupForm form(owner);
        if (form.exec() != QDialog::Accepted)
            return;
        const TKitChoices choices = form.Choices();
        TCreateSetupSettings& s = Config().CreateSetup;
        s.General = choices.GeneralPreferences;
        s.ToolBar = choices.ToolBarPreferences;
        s.Notification = choices.NotificationPreferences;
        s.Sentrel = choices.SentrelPreferences;
        s.PortScan = choices.ScanPreferences;
        s.DistribFileName = RelativeFileName(form.KitFile());
        SaveConfig();

        QString error;
        QApplication::setOverrideCursor(Qt::WaitCursor); // the "please wait" while the kit is built
        const bool built = BuildKit(form.KitFile(), choices, error);
        QApplication::restoreOverrideCursor();
        if (built)
            ShowMessage(MessageKind::Information, FormatMessage(GetItem(QStringLiteral("SuccessfullyCreated")),
                                                                {QFileInfo(form.KitFile()).fileName()}));
        else
            ShowMessage(MessageKind::Error, error);
    });
    return action;
}

void RegisterCreateSetupLngWindow()
{
    RegisterLngWindow({TLngWindowOrder::SetupKit, FormName,
                       [] { return std::unique_ptr<QWidget>(std::make_unique<TCreateSetupForm>(nullptr)); }});
}

} // namespace corvix
