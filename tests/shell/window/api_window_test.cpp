// The API requests answered by the real main window over the real local
// channel, on the demo map.

#include "tests/shell/window/editwindowfixture.h"
#include "tests/support/wait.h"

#include "map/undo.h"
#include "platform/localchannel.h"

#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>

using namespace corvix;

namespace {

class WindowApi : public test::EditWindow {
protected:
    void SetUp() override
    {
        test::EditWindow::SetUp();
        ASSERT_TRUE(runtime_.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
        QString error;
        folder_ = ChannelFolder(&error);
        ASSERT_FALSE(folder_.isEmpty()) << error.toStdString();
        ASSERT_EQ(channel_.Claim(folder_), TLocalChannelServer::ClaimResult::Listening);
        channel_.SetHandler([this](const TChannelRequest& request) { return form_->HandleChannel(request); });
    }

    // One request over the socket while the window's event loop runs.
    TChannelAnswer Api(int command, const QString& text)
    {
        const TChannelReply reply = test::RunWhileServing(
            [&] { return SendChannelRequest(folder_, {ApiRequestMessage, command, text}); });
        EXPECT_TRUE(reply.Delivered) << reply.Error.toStdString();
        return reply.Answer;
    }

    QTemporaryDir runtime_;
    QString folder_;
    TLocalChannelServer channel_;
};

// A delete goes the editor's way: the switch bound to the device forgets
// it; the series of changes is one undo step, taken by "apply".
TEST_F(WindowApi, DeleteLeavesBindingsAndApplyTakesOneUndoStep)
{
    TMap* map = CurrentMap();
    const QString m = QString::number(map->MapId);
    ASSERT_EQ(Api(24, {}).Text, m);
    ASSERT_EQ(Api(86, m + QStringLiteral("#1")).Text, QStringLiteral("3")) << "the switch is bound to 2, 3 and 5";
    ClearUndo(*map);
    const QString name = Device(3)->Name;

    EXPECT_EQ(Api(63, m + QStringLiteral("#3#Renamed")).Result, 1);
    EXPECT_EQ(Api(29, m + QStringLiteral("#2")).Result, 1);
    EXPECT_EQ(Device(2), nullptr);
    EXPECT_EQ(Api(86, m + QStringLiteral("#1")).Text, QStringLiteral("2"));
    for (const TDevice* bound : Device(1)->BoundDevices)
        EXPECT_NE(bound->Id, 2);
    EXPECT_FALSE(CanUndo(*map)) << "no undo step before apply";

    EXPECT_EQ(Api(23, {}).Result, 1);
    ASSERT_TRUE(CanUndo(*map));
    ASSERT_TRUE(Undo(*map));
    EXPECT_NE(Device(2), nullptr) << "one step undoes the whole series";
    EXPECT_EQ(Device(3)->Name, name);
}

// A series the caller did not end with "apply" is not lost at the close:
// its map is offered for saving like any other change.
TEST_F(WindowApi, UnappliedChangesAreOfferedForSavingAtTheClose)
{
    TMap* map = CurrentMap();
    const QString m = QString::number(map->MapId);
    ClearUndo(*map);
    EXPECT_EQ(Api(63, m + QStringLiteral("#3#Renamed")).Result, 1);
    EXPECT_FALSE(NeedSave(*map));

    questions_.Answer(Answer::Cancel);
    form_->Exit();
    EXPECT_EQ(questions_.Questions, QStringList{QStringLiteral("Save changes?")});
    EXPECT_FALSE(form_->Closing());
    EXPECT_TRUE(NeedSave(*map));
    EXPECT_EQ(Device(3)->Name, QStringLiteral("Renamed"));
}

// A map loaded only through a link has no tab and no undo history; a request
// that changed it is still offered for saving at the close, and saved.
TEST_F(WindowApi, ChangesToAMapLoadedOnlyThroughALinkAreOfferedAtTheClose)
{
    TMap* linked = nullptr;
    for (const auto& map : Maps())
        if (map.get() != CurrentMap())
            linked = map.get();
    ASSERT_NE(linked, nullptr) << "the demo map links a second map";
    ASSERT_FALSE(NeedSave(*linked));
    const QString request = QStringLiteral("%1#%2#Renamed by request").arg(linked->MapId).arg(linked->Devices.Get(0)->Id);
    EXPECT_EQ(Api(63, request).Result, 1);
    EXPECT_EQ(Api(23, {}).Result, 1);
    EXPECT_TRUE(NeedSave(*linked));
    EXPECT_FALSE(CanUndo(*linked)) << "nothing before the change to go back to";

    questions_.Answer(Answer::Yes);
    form_->Exit();
    EXPECT_EQ(questions_.Questions, QStringList{QStringLiteral("Save changes?")});
    EXPECT_TRUE(form_->Closing());
    const QString file = linked->FileName.section(u'\\', -1);
    EXPECT_TRUE(test::ReadFile(test::Home() + QStringLiteral("Maps/") + file).contains("Renamed by request")) << file.toStdString();
}

// While a dialog of the window is open a request is refused with a reason
// (the dialog may hold the device the request would change).
TEST_F(WindowApi, RefusedWhileADialogIsOpen)
{
    const QString m = QString::number(CurrentMap()->MapId);
    TChannelAnswer during;
    QTimer::singleShot(0, form_.get(), [&] {
        QDialog dialog(form_.get());
        QTimer::singleShot(0, &dialog, [&] {
            during = Api(29, m + QStringLiteral("#2"));
            dialog.reject();
        });
        form_->RunModal([&] { return dialog.exec() == QDialog::Accepted; });
    });
    ASSERT_TRUE(test::WaitUntil([&] { return !during.Text.isEmpty(); }, 20000));
    EXPECT_EQ(during.Result, 0);
    EXPECT_EQ(during.Text, QStringLiteral("Corvix shows a dialog; try again when it is closed."));
    EXPECT_NE(Device(2), nullptr);
    EXPECT_EQ(Api(29, m + QStringLiteral("#2")).Result, 1) << "served again once the dialog closed";
}

} // namespace
