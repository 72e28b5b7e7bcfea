#pragma once

#include <QApplication>
#include <QStringList>

class QTextStream;

namespace corvix {

class TLocalChannelServer;

// The application object of the windowed program: an exception that no code
// caught in an event handler goes to the error report window and the
// program goes on.
class TCorvixApplication : public QApplication {
public:
    TCorvixApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Message boxes captioned "Corvalis" for the code below the windows, and the
// error report window as the report sink.
void InstallWindowedUserInterface();

// The window layer's part in every start (windowed, service, "/updatelng"):
// switching the language translates the existing windows, and the main
// window is listed in the language file of the running program.
void InstallWindowLanguage();

// The windowed start: the core, the main window (shown or in the tray), the
// channel's requests, the version check; runs the event loop and returns the
// exit code.
int RunWindowed(const QStringList& arguments, TLocalChannelServer& channel);

} // namespace corvix
