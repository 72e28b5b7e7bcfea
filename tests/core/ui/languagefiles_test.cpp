#include "core/ui/languagefiles.h"

#include "core/config.h"
#include "core/strholder.h"
#include "core/ui/formtranslator.h"
#include "core/ui/lngwindows.h"
#include "core/userinterface.h"

#include "tests/support/scriptedquestions.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace corvix;

namespace {

// A window other modules would register: a caption and one button.
std::unique_ptr<QWidget> MakeWindow(const char* name, const char* caption, const char* button, const char* text)
{
    auto window = std::make_unique<QWidget>();
    window->setObjectName(name);
    window->setWindowTitle(caption);
    auto* b = new QPushButton(text, window.get());
    b->setObjectName(button);
    Process(window.get());
    return window;
}
std::unique_ptr<QWidget> MakeScanForm() { return MakeWindow("ScanForm", "Scan", "btStart", "&Start"); }
std::unique_ptr<QWidget> MakeOptionsForm() { return MakeWindow("OptionsForm", "Options", "btApply", "&Apply"); }

qsizetype IndexOf(const QStringList& lines, const QString& line) { return lines.indexOf(line); }

QStringList FileLines(const QString& path)
{
    QStringList lines;
    lng::ReadLines(path, lines);
    return lines;
}

} // namespace

TEST(GetCurrentLngList, MessagesThenRegisteredWindowsInFileOrder)
{
    // Registered out of order: the file lists them in window order.
    RegisterLngWindow({TLngWindowOrder::Scan, "ScanForm", MakeScanForm, false});
    RegisterLngWindow({TLngWindowOrder::Options, "OptionsForm", MakeOptionsForm, false});
    const QStringList lines = GetCurrentLngList();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), "# Messages");
    const qsizetype options = IndexOf(lines, "# OptionsForm");
    const qsizetype scan = IndexOf(lines, "# ScanForm");
    ASSERT_GT(options, 0);
    EXPECT_GT(scan, options); // the scan window comes after the options dialog
    EXPECT_TRUE(lines.contains(QString("ScanForm.btStart.Caption").leftJustified(50) + " = &Start"));
    EXPECT_TRUE(lines.contains(QString("OptionsForm.Caption").leftJustified(50) + " = Options"));
    EXPECT_TRUE(lines.contains(QString("OptionsForm.btApply.Caption").leftJustified(50) + " = &Apply"));
    // The windows created for the purpose are gone again.
    EXPECT_EQ(FindWindow("ScanForm"), nullptr);
    EXPECT_EQ(FindWindow("OptionsForm"), nullptr);

    // A file written from the list is up to date; one missing two keys and
    // holding one the program no longer knows gets them fixed.
    QStringList same = lines;
    EXPECT_EQ(lng::Upgrade(same, lines), std::make_pair(0, 0));
    EXPECT_EQ(same, lines);

    QStringList old = lines;
    old.removeAll(QString("ScanForm.btStart.Caption").leftJustified(50) + " = &Start");
    old.removeAt(1); // the first message
    old.insert(2, "Gone.Key = obsolete");
    const QString path = test::Home() + "Languages/Old.lng";
    QString error;
    ASSERT_TRUE(WriteLanguageFile(path, old, error)) << error.toStdString();
    const TLngUpdateResult result = UpdateLanguageFile(path, lines);
    ASSERT_TRUE(result.Ok) << result.Error.toStdString();
    EXPECT_EQ(result.Removed, 1);
    EXPECT_EQ(result.Added, 2);
    EXPECT_EQ(result.CompleteMessage().left(40), "Update complete. Old keys: 1, new: 2.\r\nT");
    const QStringList updated = FileLines(path);
    EXPECT_FALSE(updated.join('\n').contains("Gone.Key"));
    EXPECT_EQ(updated.at(updated.size() - 4), "# 2.2.1");
    EXPECT_TRUE(updated.last().contains("ScanForm.btStart.Caption"));
    EXPECT_TRUE(test::ReadFile(path).contains("\r\n"));
}

TEST(UpdateLanguageFiles, UpdatesEveryFileAndRenamesTheOldProductInValues)
{
    QDir(test::Home() + "Languages").removeRecursively();
    test::WriteHomeFile("Languages/A.lng", "# Messages\r\nTamrixHelp = Tamrix by Tamrel = Tamrix\r\n# Tamrix\r\n");
    test::WriteHomeFile("Languages/B.lng", "Help = &Hilfe\r\n");
    test::WriteHomeFile("Languages/notes.txt", "Tamrix = Tamrix\r\n");
    test::ScriptedQuestions capture;
    Strings().RegisterMessage("TamrixHelp", "help"); // a key the program knows, with the old name in it
    EXPECT_TRUE(UpdateLanguageFiles());
    ASSERT_EQ(capture.Messages.size(), 2);
    EXPECT_TRUE(capture.Messages[0].startsWith("Update complete. Old keys: 0, new: "));

    const QStringList a = FileLines(test::Home() + "Languages/A.lng");
    EXPECT_EQ(a.at(1), "TamrixHelp = Corvix by Corvalis = Corvix");
    EXPECT_EQ(a.at(2), "# Tamrix"); // only entry values change
    EXPECT_TRUE(FileLines(test::Home() + "Languages/B.lng").contains("Help = &Hilfe"));
    EXPECT_EQ(test::ReadFile(test::Home() + "Languages/notes.txt"), "Tamrix = Tamrix\r\n");
}

TEST(SetLanguage, MissingFileChangesNothingAndAFileTranslatesOpenWindows)
{
    Config().Language = "Before";
    QLabel window;
    window.setObjectName("LangProbeForm");
    window.setWindowTitle("Probe");

    EXPECT_FALSE(SetLanguage("NoSuchLanguage"));
    EXPECT_FALSE(SetLanguage("../Languages/Probe")); // not a plain name
    EXPECT_EQ(Config().Language, "Before");
    EXPECT_EQ(window.windowTitle(), "Probe");

    EXPECT_TRUE(SetLanguage("")); // the built-in English stays
    EXPECT_EQ(Config().Language, "Before");

    test::WriteHomeFile("Languages/Probe.lng", "LangProbeForm.Caption = Sonde\r\n");
    EXPECT_TRUE(SetLanguage("Probe"));
    EXPECT_EQ(window.windowTitle(), "Sonde");
    EXPECT_EQ(Config().Language, "Probe");
    EXPECT_EQ(Strings().Language(), "Probe");

    EXPECT_EQ(HelpFileForLanguage("Probe"), "Corvix.chm");
    test::WriteHomeFile("Languages/Probe.chm", "");
    EXPECT_EQ(HelpFileForLanguage("Probe"), "Languages\\Probe.chm");
}
