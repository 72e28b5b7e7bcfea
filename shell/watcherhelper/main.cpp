// The watcher's helper: the only thing the program runs as root (through
// pkexec) to watch Samba.  It does exactly two things and takes nothing else
// from its caller: "status" prints smbstatus's JSON report, and "kick <pid>"
// disconnects the client that smbd process serves - only when smbstatus
// lists that process as serving a session right now.  Samba's own
// configuration is used; the tools are taken from fixed folders, never from
// the caller's PATH.  Installed as "corvix-watcher-status" (the copy polkit
// lets the user at the computer run without a password) it only reads.

#include "watcher/sambastatus.h"

#include <QByteArray>
#include <QFileInfo>
#include <QProcess>
#include <QString>

#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace {

QString Tool(const char* name)
{
    for (const char* folder : {"/usr/bin/", "/usr/sbin/", "/bin/", "/sbin/"}) {
        const QString path = QString::fromLatin1(folder) + QString::fromLatin1(name);
        if (QFileInfo(path).isExecutable())
            return path;
    }
    return {};
}

// Decimal digits only, no sign, at most 10 of them.
bool ParsePid(const char* text, qint64& pid)
{
    const std::size_t n = std::strlen(text);
    if (n == 0 || n > 10)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    pid = QByteArray(text).toLongLong();
    return pid > 1;
}

// Whether this copy is the read-only one: told by the file the kernel ran,
// not by anything the caller passes.
bool StatusOnly()
{
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return true; // unsure: the safe side
    path[n] = '\0';
    const char* name = std::strrchr(path, '/');
    return std::strcmp(name ? name + 1 : path, "corvix-watcher-status") == 0;
}

int Usage()
{
    std::fprintf(stderr, "usage: corvix-watcher-helper status | kick <pid>\n");
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2)
        return Usage();
    const QString smbstatus = Tool("smbstatus");
    if (smbstatus.isEmpty()) {
        std::fprintf(stderr, "Samba is not installed\n");
        return 3;
    }
    if (argc == 2 && std::strcmp(argv[1], "status") == 0) {
        const QByteArray program = smbstatus.toLocal8Bit();
        char* const args[] = {const_cast<char*>("smbstatus"), const_cast<char*>("--json"), nullptr};
        ::execv(program.constData(), args);
        std::perror("smbstatus");
        return 3;
    }
    if (StatusOnly())
        return Usage();
    qint64 pid = 0;
    if (argc != 3 || std::strcmp(argv[1], "kick") != 0 || !ParsePid(argv[2], pid))
        return Usage();
    QProcess status;
    status.start(smbstatus, {QStringLiteral("--json")});
    if (!status.waitForFinished(15000) || status.exitCode() != 0) {
        std::fprintf(stderr, "smbstatus failed\n");
        return 3;
    }
    corvix::TSmbStatus parsed;
    QString error;
    bool listed = false;
    if (corvix::ParseSmbStatus(status.readAllStandardOutput(), parsed, error))
        for (const corvix::TSmbSession& session : parsed.Sessions)
            listed = listed || session.Pid == pid;
    if (!listed) {
        std::fprintf(stderr, "no session is served by process %lld\n", static_cast<long long>(pid));
        return 4;
    }
    const QString smbcontrol = Tool("smbcontrol");
    if (smbcontrol.isEmpty())
        return 3;
    const QByteArray program = smbcontrol.toLocal8Bit();
    const QByteArray pidText = QByteArray::number(pid);
    char* const args[] = {const_cast<char*>("smbcontrol"), const_cast<char*>(pidText.constData()),
                          const_cast<char*>("shutdown"), nullptr};
    ::execv(program.constData(), args);
    std::perror("smbcontrol");
    return 3;
}
