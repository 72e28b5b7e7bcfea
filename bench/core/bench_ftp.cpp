// FTP command round trips on one kept connection, as the maps server's lock,
// check and save use them, against a local FTP server (the tests' pyftpdlib
// fixture), beside the curl command-line tool fetching the same file the same
// number of times over one connection.  Prints medians, worst cases and the
// ratio; asserts nothing.
//
//   bench_ftp [transfers [bytes]]   (python3-pyftpdlib, curl)
#include "core/ftpaddress.h"
#include "core/ftpsession.h"
#include "tests/support/ftpserver.h"

#include "bench/benchutil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

using namespace corvix;

namespace {

struct Figures {
    double medianMs = 0, worstMs = 0, totalMs = 0;
};

Figures Summarise(std::vector<double> times)
{
    Figures f;
    for (double t : times) {
        f.totalMs += t;
        f.worstMs = std::max(f.worstMs, t);
    }
    f.medianMs = Median(times);
    return f;
}

void Print(const char* what, const Figures& f, int n)
{
    std::printf("%-34s median %7.2f ms   worst %8.2f ms   %d in %8.1f ms\n", what, f.medianMs, f.worstMs, n,
                f.totalMs);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int transfers = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const int bytes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 64 * 1024;

    QTemporaryDir home;
    qputenv("CORVIX_HOME", home.path().toUtf8());
    test::FtpServer server;
    QString reason;
    if (!server.Start(&reason)) {
        std::fprintf(stderr, "bench_ftp: the FTP server did not start: %s\n", qPrintable(reason));
        return 1;
    }
    QFile map(server.Root() + QStringLiteral("Bench.map"));
    if (!map.open(QIODevice::WriteOnly) || map.write(QByteArray(bytes, 'x')) != bytes)
        return 1;
    map.close();

    TFtpAddress address;
    address.User = server.User();
    address.Password = server.Password();
    address.Host = QStringLiteral("127.0.0.1");
    address.Port = server.Port();
    FtpSession session(address, 10, 10);
    QString error;
    if (!session.Connect(error)) {
        std::fprintf(stderr, "bench_ftp: %s\n", qPrintable(error));
        return 1;
    }

    std::printf("%d transfers of %d bytes on one connection to a local FTP server\n\n", transfers, bytes);
    std::vector<double> downloads, uploads;
    QByteArray content;
    for (int i = 0; i < transfers; ++i)
        downloads.push_back(TimeMs([&] { session.Download(QStringLiteral("Bench.map"), content, error); }));
    for (int i = 0; i < transfers; ++i)
        uploads.push_back(TimeMs([&] { session.Upload(QStringLiteral("Bench.map"), content, false, error); }));
    const Figures down = Summarise(downloads), up = Summarise(uploads);
    Print("Corvix download", down, transfers);
    Print("Corvix upload (temporary + rename)", up, transfers);

    // curl fetches the same URL transfers times over one connection; its
    // per-transfer times come from --write-out.
    QStringList args{QStringLiteral("-s"), QStringLiteral("-w"), QStringLiteral("%{time_total}\\n")};
    for (int i = 0; i < transfers; ++i)
        args << QStringLiteral("-o") << QStringLiteral("/dev/null") << server.Url(QStringLiteral("Bench.map"));
    QProcess curl;
    curl.start(QStringLiteral("curl"), args);
    if (!curl.waitForFinished(transfers * 5000) || curl.exitCode() != 0) {
        std::printf("\ncurl: not run (%s)\n", qPrintable(curl.errorString()));
        return 0;
    }
    std::vector<double> curlTimes;
    for (const QByteArray& line : curl.readAllStandardOutput().split('\n'))
        if (!line.isEmpty())
            curlTimes.push_back(line.toDouble() * 1000.0);
    if (curlTimes.empty())
        return 0;
    const Figures peer = Summarise(curlTimes);
    Print("curl download", peer, int(curlTimes.size()));
    std::printf("\nratio Corvix / curl (download): median %.2fx, total %.2fx\n", down.medianMs / peer.medianMs,
                down.totalMs / peer.totalMs);
    return 0;
}
