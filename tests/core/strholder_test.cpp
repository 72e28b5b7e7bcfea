#include "core/messages_en.h"
#include "core/strholder.h"

#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace corvix;

namespace {

TStrHolder English()
{
    TStrHolder h;
    h.Init();
    return h;
}

} // namespace

// Workers read texts (the raw-socket failure message) while the main thread
// switches the language; a language with many new keys grows the store
// under the readers.
TEST(StrHolder, ReadersOnOtherThreadsDuringLanguageLoads)
{
    TStrHolder h = English();
    for (int f = 0; f < 4; ++f) {
        QByteArray file;
        for (int i = 0; i < 3000; ++i)
            file += "Grow" + QByteArray::number(f) + "_" + QByteArray::number(i) + " = text " +
                    QByteArray::number(i) + "\n";
        file += "RAWError = Raw socket " + QByteArray::number(f) + "\n";
        test::WriteHomeFile(QStringLiteral("Languages/Grow%1.lng").arg(f), file);
    }

    std::atomic<bool> done{false};
    std::atomic<int> empty{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&] {
            while (!done) {
                if (h.GetItem(QStringLiteral("RAWError")).isEmpty())
                    ++empty;
                h.GetItem(QStringLiteral("Grow0_1500"));
                h.Contains(QStringLiteral("Grow3_2999"));
            }
        });
    for (int f = 0; f < 4; ++f)
        EXPECT_TRUE(h.Load(QStringLiteral("Grow%1").arg(f)));
    done = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(empty, 0);
    EXPECT_EQ(h.GetItem(QStringLiteral("RAWError")), QStringLiteral("Raw socket 3"));
    EXPECT_EQ(h.GetItem(QStringLiteral("grow2_7")), QStringLiteral("text 7"));
}

TEST(StrHolder, RegistersAllEnglishMessagesInOrder)
{
    const TStrHolder h = English();
    ASSERT_EQ(h.MessageKeys().size(), 209);
    EXPECT_EQ(h.MessageKeys().first(), "Help");
    EXPECT_EQ(h.MessageKeys().at(3), "UnknownAddress");
    EXPECT_EQ(h.MessageKeys().last(), "BadMetricsListen");
    for (const QString& key : h.MessageKeys())
        EXPECT_FALSE(h.GetItem(key).isEmpty()) << key.toStdString();
    EXPECT_EQ(h.GetItem("Help"), "&Help");
    EXPECT_EQ(h.GetItem("savechanges"), "Save changes?");
    EXPECT_EQ(h.GetItem("SomeErrorsOccured"), "Some errors occured");
    EXPECT_EQ(h.GetItem("MoreInformation"), "Click to view more information");
    EXPECT_EQ(h.GetItem("NoSuchKey"), "");
    // The program-wide store starts the same way.
    EXPECT_EQ(GetItem("Cancel"), "Cancel");
}

TEST(StrHolder, LanguageFileOverridesAndFallsBack)
{
    test::WriteHomeFile("Languages/Francais.lng",
                        "# Messages\r\n"
                        "SaveChanges = Enregistrer les modifications ?\r\n"
                        "Cancel =\r\n"
                        " = orphan value\r\n"
                        "NoEquals\r\n"
                        "  # indented comment = still a comment\r\n"
                        "TwoLines = premier|second\r\n"
                        "CfgForm.btAdd.Caption = &Ajouter\n"
                        "Caf\xc3\xa9 = ok\n");
    TStrHolder h = English();
    ASSERT_TRUE(h.Load("Francais"));
    EXPECT_EQ(h.GetItem("savechanges"), "Enregistrer les modifications ?");
    EXPECT_EQ(h.GetItem("Cancel"), "Cancel"); // an empty translation is ignored
    EXPECT_EQ(h.GetItem("TwoLines"), "premier\r\nsecond");
    EXPECT_EQ(h.GetItem("cfgform.btadd.caption"), "&Ajouter");
    EXPECT_EQ(h.GetItem(QStringLiteral("Café")), "ok");
    EXPECT_FALSE(h.Contains("# indented comment"));
    EXPECT_EQ(h.MessageKeys().size(), 209); // files add no messages

    EXPECT_FALSE(h.Load("Missing"));
    EXPECT_FALSE(h.Load("../Languages/Francais")); // names are plain file names
    EXPECT_FALSE(h.Load(""));
}

TEST(StrHolder, FillWritesPaddedMessagesWithBarsForBreaks)
{
    TStrHolder h;
    h.RegisterMessage("A", "one");
    h.RegisterMessage("Longer", "two\r\nlines");
    h.Add("Window.Caption", "not a message");
    QStringList lines{"existing"};
    h.Fill(lines);
    EXPECT_EQ(lines, (QStringList{"existing", "# Messages", "A      = one", "Longer = two|lines", ""}));

    // What Fill writes, Load reads back.
    TStrHolder back;
    back.LoadLines(lines);
    EXPECT_EQ(back.GetItem("longer"), "two\r\nlines");
}

TEST(StrHolder, UpgradeRemovesOldKeysAndAppendsNewOnes)
{
    QStringList file{"# Messages", "Keep = gardé", "Gone = parti", "", "# Form", "Form.Caption = Fenêtre"};
    const QStringList current{"# Messages", "Keep    = kept", "NewOne  = new 1", "", "# Form",
                              "Form.Caption = Window", "NewTwo = new 2", ""};
    const auto [removed, added] = lng::Upgrade(file, current);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(added, 2);
    EXPECT_EQ(file, (QStringList{"# Messages", "Keep = gardé", "", "# Form", "Form.Caption = Fenêtre", "",
                                 "# 2.2.1", "", "NewOne  = new 1", "NewTwo = new 2"}));

    // Up to date: nothing changes.
    QStringList same = current;
    EXPECT_EQ(lng::Upgrade(same, current), std::make_pair(0, 0));
    EXPECT_EQ(same, current);
}

TEST(StrHolder, LineAndNameHelpers)
{
    struct Case {
        const char* line;
        const char* key;
    } cases[] = {{"Key = value", "Key"}, {"  Key=v  ", "Key"}, {"Key =", ""},       {"= v", ""},
                 {"# c = x", ""},        {"", ""},             {"a = b = c", "a"}, {"plain", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(lng::EntryKey(c.line), QString::fromUtf8(c.key)) << c.line;

    EXPECT_EQ(lng::WindowName("CfgForm_2"), "CfgForm");
    EXPECT_EQ(lng::WindowName("CfgForm"), "CfgForm");
    EXPECT_EQ(lng::LanguageFileName("Deutsch"), test::Home() + "Languages/Deutsch.lng");
    EXPECT_FALSE(lng::IsValidLanguageName("a/b"));
    EXPECT_FALSE(lng::IsValidLanguageName(".hidden"));
    EXPECT_TRUE(lng::IsValidLanguageName("Português (Brasil)"));

    EXPECT_EQ(FormatMessage("Update complete. Old keys: %d, new: %d.", {"1", "2"}),
              "Update complete. Old keys: 1, new: 2.");
    EXPECT_EQ(FormatMessage("100%% of %s, %s", {"x"}), "100% of x, ");
}
