#include "core/inifile.h"

#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace corvix;

namespace {

TMyIniFile Parsed(const QString& text)
{
    TMyIniFile ini;
    ini.LoadFromText(text);
    return ini;
}

} // namespace

TEST(IniFile, ParsesSectionsSubSectionsAndKeys)
{
    TMyIniFile ini;
    ini.LoadFromText(u"junk before=any section\r\n[A]\r\n x=1\r\n [S]\r\n  y=2\r\nz=3\r\n"
                     u"[B]\nname = value \n\n;comment=kept\nno equals here\r[ ]\rk=v");
    ASSERT_TRUE(ini.OpenSection("a"));
    EXPECT_EQ(ini.ReadString("X"), "1");
    EXPECT_FALSE(ini.ValueExists("z"));
    TSubSection* sub = ini.CurrentSection()->FindSubSection("s");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->Names, (QStringList{"y", "z"}));
    EXPECT_EQ(sub->Values, (QStringList{"2", "3"}));

    ASSERT_TRUE(ini.OpenSection("B"));
    // The name loses its trailing space, the value keeps its leading one.
    EXPECT_EQ(ini.ReadString("name"), " value");
    EXPECT_EQ(ini.ReadString(";comment"), "kept");
    EXPECT_EQ(ini.ReadString("k"), "v"); // "[ ]" changed nothing
    EXPECT_EQ(ini.SectionNames(), (QStringList{"A", "B"}));

    EXPECT_FALSE(ini.OpenSection("missing"));
    EXPECT_EQ(ini.CurrentSection(), nullptr);
    EXPECT_EQ(ini.ReadString("k", "def"), "def");
}

TEST(IniFile, WritesSortedSectionsInTheExactFormat)
{
    TMyIniFile ini;
    ini.CreateSection("b");
    ini.WriteString("k", "1");
    ini.CreateSection("A");
    ini.WriteString("Key", "v");
    ini.WriteString("Key", "second");
    ini.WriteStrings("List", {"one", "two"});
    ini.CreateSection("c");
    EXPECT_EQ(ini.SaveToText(), QStringLiteral("[A]\r\n Key=v\r\n Key=second\r\n [List]\r\n  Count=2\r\n"
                                               "  Item0=one\r\n  Item1=two\r\n[b]\r\n k=1\r\n[c]\r\n"));
    ini.OpenSection("A");
    EXPECT_EQ(ini.ReadString("key"), "v");

    // Round trip through the text keeps everything.
    TMyIniFile again = Parsed(ini.SaveToText());
    EXPECT_EQ(again.SaveToText(), ini.SaveToText());
}

TEST(IniFile, LineBreaksAndNulNeverReachTheFile)
{
    TMyIniFile ini;
    ini.CreateSection("S\r\n[Evil]");
    ini.WriteString("Na\nme", "va\r\nlue\0x");
    ini.WriteString("nul", QString("a") + QChar(0) + "b");
    TMyIniFile back = Parsed(ini.SaveToText());
    EXPECT_EQ(back.SectionNames(), QStringList{"S[Evil]"});
    back.OpenSection("S[Evil]");
    EXPECT_EQ(back.ReadString("Name"), "value");
    EXPECT_EQ(back.ReadString("nul"), "ab");
}

TEST(IniFile, TypedValues)
{
    TMyIniFile ini = Parsed(
        "[T]\n i=42\n h=$1F\n neg=-7\n hexall=$FFFFFFFF\n big=99999999999\n bad=4x\n"
        " t=1\n f=0\n yes=yes\n true=true\n p=10,-20\n p2=5\n p3=a,b\n"
        " c1=#FF0000\n c2=clRed\n c3=clred\n c4=$00123456\n c5=-1\n c6=nonsense\n c7=255\n");
    ini.OpenSection("T");
    struct IntCase {
        const char* key;
        int expected;
    } ints[] = {{"i", 42}, {"h", 31}, {"neg", -7}, {"hexall", -1}, {"big", 5}, {"bad", 5}, {"none", 5}};
    for (const auto& c : ints)
        EXPECT_EQ(ini.ReadInteger(c.key, 5), c.expected) << c.key;

    EXPECT_TRUE(ini.ReadBool("t", false));
    EXPECT_FALSE(ini.ReadBool("f", true));
    EXPECT_TRUE(ini.ReadBool("yes", true));
    EXPECT_FALSE(ini.ReadBool("yes", false));
    EXPECT_FALSE(ini.ReadBool("true", false));

    EXPECT_EQ(ini.ReadPoint("p", {}), QPoint(10, -20));
    EXPECT_EQ(ini.ReadPoint("p2", {}), QPoint(5, 0));
    EXPECT_EQ(ini.ReadPoint("p3", {}), QPoint(0, 0));
    EXPECT_EQ(ini.ReadPoint("none", {3, 4}), QPoint(3, 4));

    EXPECT_EQ(ini.ReadColor("c1", 0), 0x00FF0000); // blue in 00BBGGRR
    EXPECT_EQ(ini.ReadColor("c2", 0), 0x000000FF);
    EXPECT_EQ(ini.ReadColor("c3", 0), clRed);
    EXPECT_EQ(ini.ReadColor("c4", 0), 0x123456);
    EXPECT_EQ(ini.ReadColor("c5", 7), 0);
    EXPECT_EQ(ini.ReadColor("c7", 0), 255);
    EXPECT_EQ(ini.ReadColor("none", clLime), clLime);
    EXPECT_THROW(ini.ReadColor("c6", 0), EConvertError);
}

TEST(IniFile, ColoursAreWrittenByNameWhenTheyHaveOne)
{
    struct Case {
        TColor color;
        const char* text;
    } cases[] = {{clRed, "clRed"},       {clBlue, "clBlue"},          {0xC0DCC0, "clMoneyGreen"},
                 {clBtnFace, "clBtnFace"}, {SystemColor(26), "clHotLight"}, {clNone, "clNone"},
                 {clDefault, "clDefault"}, {0x123456, "$00123456"},      {SystemColor(25), "$FF000019"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ColorToString(c.color), QString::fromLatin1(c.text));
        EXPECT_EQ(StringToColor(QString::fromLatin1(c.text)), c.color) << c.text;
    }
}

TEST(IniFile, Fonts)
{
    TFontSpec font;
    font.Name = "Arial";
    font.Size = 10;
    font.Bold = font.Underline = true;
    font.Color = clRed;
    TMyIniFile ini;
    ini.CreateSection("F");
    ini.WriteFont("Font", font);
    EXPECT_EQ(ini.ReadString("Font"), "Arial,10,BU,0,clRed,1");
    TFontSpec back;
    ini.ReadFont("Font", back);
    EXPECT_EQ(back, font);

    struct Case {
        const char* text;
        bool bold, italic, underline, strike;
        int size;
        TColor color;
        int charset;
    } cases[] = {
        {"Tahoma,9,bu,0,clBlue,0", true, false, true, false, 9, clBlue, 0},
        {"Tahoma,x,SI", false, true, false, true, 8, clWindowText, 1},
        {"Tahoma,12,,2,-1,204", false, false, false, false, 12, clBlack, 204},
        {"Tahoma,12,B,0,notacolour,204", true, false, false, false, 12, clWindowText, 1},
    };
    for (const auto& c : cases) {
        TFontSpec f;
        ApplyFontString(f, QString::fromLatin1(c.text));
        EXPECT_EQ(f.Name, "Tahoma") << c.text;
        EXPECT_EQ(f.Bold, c.bold) << c.text;
        EXPECT_EQ(f.Italic, c.italic) << c.text;
        EXPECT_EQ(f.Underline, c.underline) << c.text;
        EXPECT_EQ(f.StrikeOut, c.strike) << c.text;
        EXPECT_EQ(f.Size, c.size) << c.text;
        EXPECT_EQ(f.Color, c.color) << c.text;
        EXPECT_EQ(f.Charset, c.charset) << c.text;
    }
}

TEST(IniFile, TextsAndStringLists)
{
    TMyIniFile ini;
    ini.CreateSection("S");
    ini.WriteText("Empty", "");
    ini.WriteText("One", "single line");
    ini.WriteText("Two", "a\nb");
    ini.WriteText("Trailing", "x\r\ny  \r\n\r\n");
    EXPECT_FALSE(ini.ValueExists("Empty"));
    EXPECT_EQ(ini.ReadText("One"), "single line");
    EXPECT_EQ(ini.ReadText("Two"), "a\r\nb");
    EXPECT_EQ(ini.ReadText("Trailing"), "x\r\ny");
    EXPECT_EQ(ini.ReadText("Missing", "def"), "def");

    QStringList list{"stale"};
    EXPECT_FALSE(ini.ReadStrings("Missing", list));
    EXPECT_TRUE(list.isEmpty());

    // Damaged lists: a missing item is an empty line; a zero or huge count.
    TMyIniFile damaged = Parsed("[S]\n [L]\n  Count=3\n  Item0=a\n  Item2=c\n [Z]\n  Count=0\n"
                                " [H]\n  Count=2000000000\n  Item0=x\n");
    damaged.OpenSection("S");
    ASSERT_TRUE(damaged.ReadStrings("L", list));
    EXPECT_EQ(list, (QStringList{"a", "", "c"}));
    EXPECT_FALSE(damaged.ReadStrings("Z", list));
    ASSERT_TRUE(damaged.ReadStrings("H", list));
    EXPECT_EQ(list.first(), "x");
    EXPECT_LT(list.size(), 100000);
}

TEST(IniFile, SectionsAndKeysEditing)
{
    TMyIniFile ini = Parsed("[b]\n k=1\n[A]\n k=2\n k=3\n[c]\n");
    EXPECT_NE(ini.FindSection("B"), nullptr);
    ini.EraseSection("A");
    EXPECT_EQ(ini.SectionNames(), (QStringList{"b", "c"}));
    ini.OpenSection("b");
    ini.DeleteKey("K");
    EXPECT_FALSE(ini.ValueExists("k"));

    TMyIniFile fast = Parsed("[R]\n Alpha=1\n Beta=2\n");
    fast.OpenSection("R");
    EXPECT_EQ(fast.ReadStringAt("Beta", 1), "2");
    EXPECT_EQ(fast.ReadStringAt("Beta", 0), "2");  // wrong position: falls back to search
    EXPECT_EQ(fast.ReadStringAt("beta", 1), "2");  // other case: falls back too
    EXPECT_EQ(fast.ReadStringAt("Gamma", 7), "");

    // Write helpers that skip defaults.
    TMyIniFile w;
    w.CreateSection("W");
    w.WriteStringDef("s", "x", "x");
    w.WriteIntegerDef("i", 3, 3);
    w.WriteBoolDef("b", true, true);
    w.WriteBoolDef("b2", false, true);
    w.WritePoint("p", {1, 2});
    EXPECT_EQ(w.CurrentSection()->Names, (QStringList{"b2", "p"}));
}

TEST(IniFile, LoadAndSaveThroughFiles)
{
    TMyIniFile missing("Nope.ini");
    EXPECT_FALSE(missing.Load());
    EXPECT_TRUE(missing.Sections().empty());
    EXPECT_TRUE(missing.OpenSection("x") == false);

    TMyIniFile ini("Sub\\Settings.ini");
    EXPECT_EQ(ini.FileName(), test::Home() + "Sub/Settings.ini");
    ini.CreateSection("Config");
    ini.WriteString("Name", "Zoë ☃");
    EXPECT_FALSE(ini.Save()); // the folder does not exist
    QDir().mkpath(test::Home() + "Sub");
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ(test::ReadFile(ini.FileName()), QByteArray("[Config]\r\n Name=Zo\xc3\xab \xe2\x98\x83\r\n"));

    TMyIniFile back("Sub/Settings.ini");
    ASSERT_TRUE(back.Load());
    back.OpenSection("config");
    EXPECT_EQ(back.ReadString("name"), QStringLiteral("Zoë ☃"));

    // Latin-1 files from older programs still read.
    test::WriteHomeFile("Old.ini", QByteArray("[S]\r\n k=Caf\xe9\r\n"));
    TMyIniFile old("Old.ini");
    ASSERT_TRUE(old.Load());
    old.OpenSection("S");
    EXPECT_EQ(old.ReadString("k"), QStringLiteral("Café"));
}

TEST(IniFile, HostileFilesLoadWithoutHarm)
{
    QRandomGenerator rng(1234);
    QByteArray binary(64 * 1024, 0);
    for (auto& b : binary)
        b = char(rng.bounded(256));
    QByteArray manySections;
    for (int i = 0; i < 100000; ++i)
        manySections += "[S" + QByteArray::number(i) + "]\nk=v\n";
    const QByteArray longLine = "[A]\nkey=" + QByteArray(1024 * 1024, 'x') + "\n";

    struct Case {
        const char* name;
        QByteArray bytes;
        qsizetype sections;
    } cases[] = {
        {"empty", "", 0},
        {"binary", binary, -1},
        {"nul ends the text", QByteArray("[A]\nk=1\n\0[B]\nk=2\n", 18), 1},
        {"truncated", "[A]\nk=1\n[B", 1},
        {"100000 sections", manySections, 100000},
        {"1 MB line", longLine, 1},
        {"brackets only", "[\n]\n[]\n[[]]\n", 1},
    };
    for (const auto& c : cases) {
        test::WriteHomeFile("hostile.ini", c.bytes);
        TMyIniFile ini("hostile.ini");
        EXPECT_TRUE(ini.Load()) << c.name;
        if (c.sections >= 0) {
            EXPECT_EQ(qsizetype(ini.Sections().size()), c.sections) << c.name;
        }
        ini.OpenSection("A");
        EXPECT_EQ(ini.ReadInteger("nothing", 9), 9) << c.name;
    }
    TMyIniFile many("hostile.ini");
    test::WriteHomeFile("hostile.ini", manySections);
    ASSERT_TRUE(many.Load());
    ASSERT_TRUE(many.OpenSection("s99999"));
    EXPECT_EQ(many.ReadString("k"), "v");
}
