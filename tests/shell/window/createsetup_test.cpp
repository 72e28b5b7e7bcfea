// "Create Setup..." in the Tools menu of the real main window: the dialog,
// the file question and the kit it builds.

#include "tests/notify/ui/modal.h"
#include "tests/shell/window/editwindowfixture.h"

#include "shell/window/createsetupform.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace corvix;

namespace {

using CreateSetupWindow = test::EditWindow;

// Types the absolute name into the save dialog and accepts it.
void Choose(QFileDialog& dialog, const QString& file)
{
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(file);
    static_cast<QDialog&>(dialog).accept();
}

// A kit inside the program folder is confirmed first ("No" keeps the
// dialog open); the kit chosen then carries the chosen settings, cleaned.
TEST_F(CreateSetupWindow, DialogBuildsTheKitWithTheChosenSettings)
{
    test::WriteHomeFile(QStringLiteral("Uninstal"), "STUB");
    test::WriteHomeFile(QStringLiteral("Corvix"), "ELF");
    test::WriteHomeFile(QStringLiteral("History.txt"), "h");
    test::WriteHomeFile(QStringLiteral("Notification.ini"), "[EMail]\nPassword=smtp-secret\nUser=ops\n");
    QTemporaryDir out;
    const QString kit = out.path() + QStringLiteral("/office.run");

    QAction* command = form_->findChild<QAction*>(QStringLiteral("actCreateSetup"));
    ASSERT_NE(command, nullptr);
    test::ModalScript script;
    const auto next = [](TCreateSetupForm& dialog) {
        dialog.findChild<QPushButton*>(QStringLiteral("btNext"))->click();
    };
    script.On<TCreateSetupForm>([&](TCreateSetupForm& dialog) {
        dialog.findChild<QCheckBox*>(QStringLiteral("cbNotification"))->setChecked(true);
        next(dialog);
    });
    script.On<QFileDialog>([](QFileDialog& dialog) { Choose(dialog, test::Home() + QStringLiteral("Maps/office.run")); });
    questions_.Answer(false); // not into the program folder
    script.On<TCreateSetupForm>(next);
    script.On<QFileDialog>([&](QFileDialog& dialog) { Choose(dialog, kit); });
    command->trigger();

    EXPECT_EQ(script.Missed(), 0);
    ASSERT_EQ(questions_.Questions.size(), 1);
    EXPECT_TRUE(questions_.Questions[0].contains(QStringLiteral("application folder"))) << questions_.Questions[0].toStdString();
    EXPECT_EQ(questions_.Messages, QStringList{QStringLiteral("\"office.run\" successfully created!")});
    const QByteArray bytes = test::ReadFile(kit);
    EXPECT_TRUE(bytes.startsWith("STUBVARNHOLTSBREKENIA SETUP SIGNATURE"));
    EXPECT_TRUE(bytes.contains("Notification.ini[EMail]\nUser=ops\n"));
    EXPECT_FALSE(bytes.contains("smtp-secret"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(kit).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(QFile::exists(test::Home() + QStringLiteral("Maps/office.run")));
    const QByteArray ini = test::ReadFile(test::Home() + QStringLiteral("Corvix.ini"));
    EXPECT_TRUE(ini.contains(QByteArray(QByteArray("DistribFileName=") + QFile::encodeName(kit)))) << ini.toStdString();
    EXPECT_TRUE(ini.contains("Notification=1")) << ini.toStdString();
    EXPECT_EQ(ProposedKitName(), kit) << "the last kit is offered next time";
}

} // namespace
