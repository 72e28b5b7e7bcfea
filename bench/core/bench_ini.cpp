// Times the settings store on a file of realistic shape (10,000 "Device"
// sections of 12 keys) against QSettings reading the same file.
//
//   bench_ini [sections]
#include "bench/benchutil.h"
#include "core/inifile.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace corvix;

namespace {

TMyIniFile MakeStore(const QString& fileName, int sections)
{
    TMyIniFile ini(fileName);
    for (int i = 0; i < sections; ++i) {
        ini.CreateSection(QStringLiteral("Device%1").arg(i));
        ini.WriteInteger(QStringLiteral("Id"), i + 1);
        ini.WriteString(QStringLiteral("Name"), QStringLiteral("Workstation %1").arg(i));
        ini.WriteString(QStringLiteral("Address"), QStringLiteral("10.%1.%2.%3").arg(i >> 16).arg((i >> 8) & 255).arg(i & 255));
        ini.WriteInteger(QStringLiteral("Group"), 3 + i % 30);
        ini.WriteInteger(QStringLiteral("Left"), (i * 37) % 4000);
        ini.WriteInteger(QStringLiteral("Top"), (i * 91) % 3000);
        ini.WriteBool(QStringLiteral("ShowHint"), i % 2);
        ini.WriteColor(QStringLiteral("Color"), i % 5 ? clBlack : 0x123456);
        ini.WriteString(QStringLiteral("Map"), QStringLiteral("Maps\\Floor %1.map").arg(i % 7));
        ini.WriteInteger(QStringLiteral("Port"), 80);
        ini.WriteString(QStringLiteral("Parameters"), QString());
        ini.WritePoint(QStringLiteral("Offset"), QPoint(i % 11, i % 13));
    }
    return ini;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int sections = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/bench.ini");

    TMyIniFile source = MakeStore(path, sections);
    if (!source.Save()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    const QString text = source.SaveToText();
    const qint64 bytes = QFile(path).size();
    const int runs = 7;

    volatile int sink = 0;
    const double parseMs = MedianMs(runs, [&] {
        TMyIniFile ini;
        ini.LoadFromText(text);
        sink = sink + int(ini.Sections().size());
    });
    const double loadMs = MedianMs(runs, [&] {
        TMyIniFile ini(path);
        ini.Load();
        // Read every key once, as a map loader does.
        for (const auto& s : ini.Sections()) {
            ini.SetCurrentSection(s.get());
            for (qsizetype k = 0; k < s->Names.size(); ++k)
                sink = sink + ini.ReadStringAt(s->Names.at(k), k).size();
        }
    });
    const double writeTextMs = MedianMs(runs, [&] { sink = sink + int(source.SaveToText().size()); });
    const double saveMs = MedianMs(runs, [&] { source.Save(); });
    const double qsettingsMs = MedianMs(runs, [&] {
        QSettings settings(path, QSettings::IniFormat);
        const QStringList keys = settings.allKeys();
        for (const QString& key : keys)
            sink = sink + settings.value(key).toString().size();
    });

    std::printf("INI store, %d sections x 12 keys, %.1f MB file (median of %d runs)\n", sections,
                double(bytes) / 1e6, runs);
    std::printf("  parse text            %8.1f ms\n", parseMs);
    std::printf("  load file + read all  %8.1f ms\n", loadMs);
    std::printf("  write text            %8.1f ms\n", writeTextMs);
    std::printf("  save file             %8.1f ms\n", saveMs);
    std::printf("  QSettings read all    %8.1f ms\n", qsettingsMs);
    std::printf("  ratio QSettings / our load: %.2fx\n", qsettingsMs / loadMs);
    return 0;
}
