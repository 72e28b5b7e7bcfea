#include "shell/window/windowstart.h"

#include "core/checkpoint.h"
#include "core/errorreport.h"
#include "core/userinterface.h"
#include "core/ui/languagefiles.h"
#include "platform/localchannel.h"
#include "platform/stopsignals.h"
#include "shell/appcore.h"
#include "shell/window/debugform.h"
#include "shell/window/mainform.h"

#include <QMessageBox>
#include <QSessionManager>

#include <exception>

namespace corvix {

TCorvixApplication::TCorvixApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TCorvixApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        HandleUnhandledException(e);
    } catch (...) {
        HandleUnhandledException(QStringLiteral("Unknown exception"));
    }
    return false;
}

void InstallWindowedUserInterface()
{
    UserInterface ui;
    ui.showMessage = [](MessageKind kind, const QString& text) {
        QWidget* parent = QApplication::activeWindow();
        const QString caption = QStringLiteral("Corvalis");
        QString shown = text;
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        switch (kind) {
        case MessageKind::Error:
            QMessageBox::critical(parent, caption, shown);
            break;
        case MessageKind::Warning:
            QMessageBox::warning(parent, caption, shown);
            break;
        case MessageKind::Information:
            QMessageBox::information(parent, caption, shown);
            break;
        }
    };
    ui.ask = [](const QString& question, QuestionButtons buttons, Answer defaultAnswer) {
        QString shown = question;
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QMessageBox::StandardButtons offered = QMessageBox::Yes | QMessageBox::No;
        if (buttons == QuestionButtons::YesNoCancel)
            offered |= QMessageBox::Cancel;
        const QMessageBox::StandardButton defaultButton = defaultAnswer == Answer::Yes ? QMessageBox::Yes
            : defaultAnswer == Answer::No                                              ? QMessageBox::No
                                                                                       : QMessageBox::Cancel;
        switch (QMessageBox::question(QApplication::activeWindow(), QStringLiteral("Corvalis"), shown, offered,
                                      defaultButton)) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        default:
            return Answer::Cancel;
        }
    };
    SetUserInterface(std::move(ui));
    SetErrorReportSink([](const QString& report) { TDebugForm::ShowErrorReport(report, QApplication::activeWindow()); });
}

void InstallWindowLanguage()
{
    TAppCore::SetLanguageSwitch([](const QString& name) { return SetLanguage(name); });
    RegisterProgramLngWindows();
}

int RunWindowed(const QStringList& arguments, TLocalChannelServer& channel)
{
    Checkpoint("M.RWRunWindowed");
    QApplication::setQuitOnLastWindowClosed(false); // the tray keeps the program
    InstallWindowedUserInterface();

    TAppCore core;
    core.Start(arguments, TAppCore::RemoteMaps::ReadLater); // the window reads FTP maps on workers
    int code = 0;
    {
        TTamrixMainForm form(core, false);
        if (channel.IsListening())
            channel.SetHandler([&form](const TChannelRequest& request) { return form.HandleChannel(request); });
        const bool showSwitch = arguments.contains(QStringLiteral("-show"), Qt::CaseInsensitive);
        form.InitMinimizedState(showSwitch);
        form.GeneralInit();
        // Log-off and shutdown: the maps are offered for saving when the
        // session manager lets us ask; a "Cancel" there cancels the log-off,
        // so no unsaved change is lost without the user saying so.
        QObject::connect(qApp, &QGuiApplication::commitDataRequest, &form, [&form](QSessionManager& manager) {
            if (!form.EndSession(manager.allowsInteraction()))
                manager.cancel();
            manager.release();
        });
        // SIGTERM and SIGINT end the program through its event loop with the
        // settings and device states saved.
        TStopSignalWatcher stop;
        QObject::connect(&stop, &TStopSignalWatcher::StopRequested, &form, [&form] { form.EndSession(false); });
        // SIGUSR1 and SIGUSR2 pause and continue monitoring, as in the service.
        QObject::connect(&stop, &TStopSignalWatcher::PauseRequested, &form, &TTamrixMainForm::SetMonitoringPaused);
        code = QApplication::exec();
        channel.SetHandler({});
    }
    channel.Close();
    core.Release();
    SetErrorReportSink({});
    SetUserInterface({});
    return code;
}

} // namespace corvix
