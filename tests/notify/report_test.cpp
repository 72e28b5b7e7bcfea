#include "tests/notify/notifyfixture.h"

#include "core/strholder.h"
#include "notify/notifylog.h"
#include "notify/report.h"

#include <QFile>

namespace corvix::test {
namespace {

using Report = NotifyTest;

const QString kTemplate = "%ENCODING%|<!--DATE_BEGIN-->[%DATE%]<!--DATE_END-->"
                          "<!--WAKES_UP_BEGIN-->(+%EVENT%)<!--WAKES_UP_END-->"
                          "<!--GOES_DOWN_BEGIN-->(-%EVENT%)<!--GOES_DOWN_END-->|<!--INSERT_HERE-->|";

// Batches newest first under their date; within a batch the older line
// first, the line ends of a batch collected after it.
TEST_F(Report, BatchesNewestFirstUnderTheirDates)
{
    const QStringList lines = {
        NotifyLogLine(true, "2026-12-13 10:00:00", "a"),
        NotifyLogLine(false, "2026-12-13 10:00:00", "b"),
        NotifyLogLine(false, "2026-12-13 10:00:00", "c"),
        NotifyLogLine(true, "2026-12-13 11:30:00", "d"),
    };
    QString page, error;
    ASSERT_TRUE(BuildNotificationReport(kTemplate, "T", lines, page, error)) << qPrintable(error);
    EXPECT_EQ(page, GetItem("Encoding") + "||[2026-12-13 11:30:00]\r\n(+d)\r\n\r\n"
                                          "[2026-12-13 10:00:00]\r\n(+a)(-b)(-c)\r\n\r\n\r\n\r\n|");

    ASSERT_TRUE(BuildNotificationReport(kTemplate, "T", {}, page, error));
    EXPECT_EQ(page, GetItem("Encoding") + "|||");
}

TEST_F(Report, ValuesAreEscapedAndPasswordsHidden)
{
    const QString hostile = "<script>alert('x')</script> & \"ftp://admin:s3cret@10.0.0.1/maps\" \u00e9\U0001F600";
    EXPECT_EQ(HtmlValue(hostile), "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; "
                                  "&quot;ftp://admin:***@10.0.0.1/maps&quot; &#233;&#128512;");
    QString page, error;
    ASSERT_TRUE(BuildNotificationReport(kTemplate, "T", {"- <b>1</b>\t" + hostile}, page, error));
    EXPECT_FALSE(page.contains("<script>"));
    EXPECT_FALSE(page.contains("<b>"));
    EXPECT_FALSE(page.contains("s3cret"));
}

TEST_F(Report, MissingMarkerNamesItAndWritesNothing)
{
    for (const char* marker : {"<!--DATE_BEGIN-->", "<!--DATE_END-->", "<!--WAKES_UP_BEGIN-->", "<!--WAKES_UP_END-->",
                               "<!--GOES_DOWN_BEGIN-->", "<!--GOES_DOWN_END-->", "<!--INSERT_HERE-->"}) {
        QString text = kTemplate;
        text.remove(QString::fromLatin1(marker));
        WriteHomeFile("Templates/Broken.htm", text.toUtf8());
        QString error;
        EXPECT_FALSE(GenerateNotificationReport({"+ T\tx"}, "Out.htm", error, "Templates\\Broken.htm"));
        EXPECT_EQ(error, FormatMessage(GetItem("UnableToParse"), {"Templates\\Broken.htm", marker})) << marker;
        EXPECT_FALSE(QFile::exists(Home() + "Out.htm")) << marker;
    }
    QString error;
    EXPECT_FALSE(GenerateNotificationReport({}, "Out.htm", error, "Templates\\Missing.htm"));
    EXPECT_EQ(error, FormatMessage(GetItem("UnableToOpenNotifyTemplateFile"), {"Templates\\Missing.htm"}));
}

TEST_F(Report, SharedTemplateRoutines)
{
    WriteHomeFile("Templates/Sessions.htm", "<head>%ENCODING%</head><!--ROW_BEGIN--><tr>%ROW%</tr><!--ROW_END-->end");
    TTemplateParts parts;
    QString error;
    ASSERT_TRUE(GetSubString("Templates\\Sessions.htm", "<!--ROW_BEGIN-->", "<!--ROW_END-->", parts, error));
    EXPECT_EQ(parts.Before, "<head>" + GetItem("Encoding") + "</head>");
    EXPECT_EQ(parts.Block, "<tr>%ROW%</tr>");
    EXPECT_EQ(parts.After, "end");
    EXPECT_FALSE(GetSubString("Templates\\Sessions.htm", "<!--ROW_BEGIN-->", "<!--NOPE-->", parts, error));
    EXPECT_TRUE(error.contains("<!--NOPE-->"));
    EXPECT_FALSE(GetSubString("Templates\\None.htm", "a", "b", parts, error));
    EXPECT_EQ(error, FormatMessage(GetItem("UnableToOpenTemplate"), {"Templates\\None.htm"}));

    TReportFolder folder;
    QString opened;
    ASSERT_TRUE(ShowReport("<p>x</p>", folder, [&](const QString& name) { opened = name; }, error));
    EXPECT_EQ(opened, folder.ReportFile());
    EXPECT_EQ(ReadFile(opened), "<p>x</p>");
}

} // namespace
} // namespace corvix::test
