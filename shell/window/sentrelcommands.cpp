#include "shell/window/sentrelcommands.h"

#include "core/checkpoint.h"
#include "core/filenames.h"
#include "shell/window/hotkeys.h"
#include "shell/window/serviceoptions.h"
#include "core/strholder.h"
#include "shell/window/sentrelform.h"
#include "shell/window/sentreloptionsform.h"
#include "watcher/sentrel.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <algorithm>

namespace corvix {

TSentrelCommands::TSentrelCommands(QWidget& mainWindow, IClock& clock, THooks hooks)
    : QObject(&mainWindow), mainWindow_(mainWindow), hooks_(std::move(hooks)),
      sentrel_(std::make_unique<TSentrel>(clock))
{
    actSentrel_ = new QAction(QStringLiteral("Sentrel..."), &mainWindow);
    actSentrel_->setObjectName(QStringLiteral("actSentrel"));
    actSentrel_->setShortcut(Qt::Key_F7);
    actSentrel_->setStatusTip(QStringLiteral("Views the files opened on your computer via the Microsoft Network"));
    mainWindow.addAction(actSentrel_);
    connect(actSentrel_, &QAction::triggered, this, [this] {
        Checkpoint("M.TTMF.actSentrelExecute");
        if (!hooks_.Ready || hooks_.Ready())
            ShowSentrel();
    });
    actCfgSentrel_ = new QAction(QStringLiteral("Sentrel &Options..."), &mainWindow);
    actCfgSentrel_->setObjectName(QStringLiteral("actCfgSentrel"));
    actCfgSentrel_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F7));
    actCfgSentrel_->setStatusTip(
        QStringLiteral("Displays the Sentrel Options dialog box where you can specify Sentrel preferences"));
    mainWindow.addAction(actCfgSentrel_);
    connect(actCfgSentrel_, &QAction::triggered, this, [this] {
        Checkpoint("M.TTMF.actCfgSentrelExecute");
        if (!hooks_.Ready || hooks_.Ready())
            ShowOptions();
    });
    connect(sentrel_.get(), &TSentrel::Notify, this, &TSentrelCommands::OnNotify);
    connect(sentrel_.get(), &TSentrel::Refreshed, this, [this] {
        if (hooks_.Refreshed)
            hooks_.Refreshed();
    });
    sentrel_->Init();
    hotKeys_ = new TGlobalHotKeys(this);
    hotKeys_->OnPressed = [this](int id) {
        Checkpoint("M.TTMF.SentrelHotKey");
        if (id == SentrelHotKeyId && (!hooks_.Ready || hooks_.Ready()))
            ShowSentrel();
    };
    // After the main window is complete (its status bar comes later).
    QMetaObject::invokeMethod(this, &TSentrelCommands::ApplyHotKey, Qt::QueuedConnection);
}

void TSentrelCommands::ApplyHotKey()
{
    const QString note = corvix::ApplyHotKey(*hotKeys_, sentrel_->Options().HotKey, SentrelHotKeyId);
    if (!note.isEmpty() && hooks_.Status)
        hooks_.Status(note);
}

TSentrelCommands::~TSentrelCommands()
{
    delete form_.data();
    sentrel_->Release();
}

void TSentrelCommands::AddMenu(QMenuBar& bar)
{
    QMenu* menu = bar.addMenu(QStringLiteral("&Sentrel"));
    menu->setObjectName(QStringLiteral("menuSentrel"));
    menu->addAction(actSentrel_);
    menu->addAction(actCfgSentrel_);
}

int TSentrelCommands::TrayState() const
{
    const TWatchConnections& current = sentrel_->Current();
    if (std::any_of(current.begin(), current.end(), [](const TWatchConnection& c) { return c.FilesExists(); }))
        return 2;
    if (!current.empty())
        return 1;
    return sentrel_->Options().KickStatus == TKickStatus::Everybody ? 3 : 0;
}

QString TSentrelCommands::TrayHint() const
{
    const TWatchConnections& current = sentrel_->Current();
    if (current.empty())
        return {};
    return u'\n' + GetItem(QStringLiteral("Connections")) + QStringLiteral(": ") + QString::number(current.size())
           + QStringLiteral("; ") + StripControl(sentrel_->NotifyTitle()) + (current.size() > 1 ? QStringLiteral("...") : QString());
}

TSentrelOptionsForm* TSentrelCommands::ShowOptions()
{
    if (options_) {
        options_->raise();
        return options_;
    }
    QWidget* parent = form_ ? static_cast<QWidget*>(form_.data()) : &mainWindow_;
    if (!serviceHost_)
        serviceHost_ = std::make_unique<TServiceOptionsHost>();
    options_ = new TSentrelOptionsForm(sentrel_->Options(), parent, serviceHost_.get());
    options_->setAttribute(Qt::WA_DeleteOnClose);
    // Cancel keeps the page the dialog was left on for the next opening.
    connect(options_, &QDialog::rejected, this, [this] { sentrel_->Options().CfgPage = options_->CurrentPage(); });
    connect(options_, &QDialog::accepted, this, [this] {
        sentrel_->Options() = options_->Values();
        sentrel_->SaveOptions();
        sentrel_->ApplyOptions();
        ApplyHotKey();
        if (hooks_.OptionsApplied)
            hooks_.OptionsApplied();
        sentrel_->TrimHistory();
        sentrel_->SetShowErrors(form_ != nullptr);
        if (form_)
            form_->OptionsChanged();
        sentrel_->Refresh();
    });
    options_->open();
    return options_;
}

TSentrelForm* TSentrelCommands::ShowSentrel()
{
    if (!form_) {
        form_ = new TSentrelForm(sentrel_.get(), &mainWindow_);
        form_->setAttribute(Qt::WA_DeleteOnClose);
        form_->setWindowFlag(Qt::Window);
        connect(form_, &TSentrelForm::OptionsRequested, this, &TSentrelCommands::ShowOptions);
        form_->SetMapHooks(hooks_.Map);
        form_->RestoreViewState(viewState_);
        connect(form_, &QDialog::finished, this, [this] {
            if (form_)
                viewState_ = form_->ViewState();
        });
        connect(form_, &TSentrelForm::Minimized, this, [this] {
            if (hooks_.Minimize)
                hooks_.Minimize();
        });
    } else {
        sentrel_->SetShowErrors(true);
    }
    form_->show();
    form_->raise();
    form_->activateWindow();
    if (hooks_.Shown)
        hooks_.Shown();
    sentrel_->Refresh();
    return form_;
}

void TSentrelCommands::OnNotify(const QString& title, const QString& text, bool sound)
{
    Checkpoint("M.TTMF.CheckConnections");
    const TSentrelOptions& options = sentrel_->Options();
    if (sound && hooks_.PlaySound)
        hooks_.PlaySound(AbsoluteFileName(options.SoundFileName));
    if (options.Popup && (!hooks_.Ready || hooks_.Ready())) {
        if (hooks_.BringToFront)
            hooks_.BringToFront();
        ShowSentrel();
    }
    if (options.Balloon && hooks_.Balloon)
        hooks_.Balloon(StripControl(title), StripControl(text));
}

} // namespace corvix
