#include "platform/channelframe.h"

#include <gtest/gtest.h>

using namespace corvix;

TEST(ChannelFrame, RequestsAndAnswersSurviveTheWire)
{
    const TChannelRequest requests[] = {
        {RestoreMessage, 0, {}},
        {OpenFileMessage, 0, QStringLiteral("/home/ann/Maps/Büro #2.map")},
        {1025, -7, QStringLiteral("1#name with # inside\n\x01")},
    };
    for (const auto& sent : requests) {
        QByteArray wire = EncodeChannelRequest(sent);
        wire += "next";
        TChannelRequest got;
        ASSERT_EQ(TakeChannelRequest(wire, got), FrameStatus::Complete);
        EXPECT_EQ(got.Message, sent.Message);
        EXPECT_EQ(got.Param, sent.Param);
        EXPECT_EQ(got.Text, sent.Text);
        EXPECT_EQ(wire, QByteArray("next")); // only the frame was taken
    }
    QByteArray wire = EncodeChannelAnswer({1, QStringLiteral("Ok ✓")});
    TChannelAnswer answer;
    ASSERT_EQ(TakeChannelAnswer(wire, answer), FrameStatus::Complete);
    EXPECT_EQ(answer.Result, 1);
    EXPECT_EQ(answer.Text, QStringLiteral("Ok ✓"));
}

TEST(ChannelFrame, PartialFramesWaitAndBadLengthsAreRefused)
{
    const QByteArray whole = EncodeChannelRequest({OpenFileMessage, 0, QStringLiteral("/a.map")});
    for (qsizetype cut = 0; cut < whole.size(); ++cut) {
        QByteArray part = whole.left(cut);
        TChannelRequest request;
        EXPECT_EQ(TakeChannelRequest(part, request), FrameStatus::Incomplete) << cut;
        EXPECT_EQ(part.size(), cut);
    }
    const struct {
        const char* what;
        QByteArray bytes;
    } bad[] = {
        {"body shorter than the numbers", QByteArray("\0\0\0\x07", 4) + QByteArray(7, 'x')},
        {"body longer than allowed", QByteArray("\x00\x04\x00\x01", 4)},
        {"negative length", QByteArray("\xff\xff\xff\xff", 4)},
    };
    for (const auto& b : bad) {
        QByteArray buffer = b.bytes;
        TChannelRequest request;
        EXPECT_EQ(TakeChannelRequest(buffer, request), FrameStatus::Invalid) << b.what;
    }
}

TEST(ChannelFrame, OversizeTexts)
{
    // A request that does not fit is not sent at all.
    EXPECT_TRUE(EncodeChannelRequest({1025, 0, QString(MaxChannelBody, u'x')}).isEmpty());
    // An answer is cut to fit, never inside a character (each "ü" is two bytes).
    QByteArray wire = EncodeChannelAnswer({1, QString(MaxChannelBody, u'ü')});
    TChannelAnswer answer;
    ASSERT_EQ(TakeChannelAnswer(wire, answer), FrameStatus::Complete);
    EXPECT_EQ(answer.Text, QString((MaxChannelBody - 4) / 2, u'ü'));
}
