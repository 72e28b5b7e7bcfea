// Not a check: draws the pictures of the help pages from the real windows.
// Run with CORVIX_HELP_SCREENSHOTS=<folder> (assets/help/images) to renew them.
// (about.png is taken from the program on an X display, for its real icon.)

#include "tests/notify/ui/modal.h"
#include "tests/shell/window/editwindowfixture.h"

#include "core/configpages.h"
#include "shell/window/editcommands.h"

#include <QDir>

using namespace corvix;

namespace {

class HelpScreenshots : public test::EditWindow {
protected:
    void SetUp() override
    {
        folder_ = qEnvironmentVariable("CORVIX_HELP_SCREENSHOTS");
        if (folder_.isEmpty())
            GTEST_SKIP() << "set CORVIX_HELP_SCREENSHOTS to the folder for the help pictures";
        QDir().mkpath(folder_);
        EditWindow::SetUp();
    }
    void TearDown() override
    {
        if (core_)
            EditWindow::TearDown();
    }
    // The next modal dialog is saved as `name` and closed.
    void SaveNextDialog(test::ModalScript& modal, const char* name)
    {
        modal.On<QDialog>([this, name](QDialog& dialog) {
            test::ProcessEventsFor(200);
            EXPECT_TRUE(dialog.grab().save(folder_ + u'/' + QString::fromUtf8(name))) << name;
            dialog.reject();
        });
    }
    QString folder_;
};

} // namespace

TEST_F(HelpScreenshots, Windows)
{
    form_->resize(860, 560);
    form_->show();
    test::ProcessEventsFor(500);
    EXPECT_TRUE(form_->grab().save(folder_ + QStringLiteral("/mainwindow.png")));

    const struct {
        int page;
        const char* name;
    } pages[] = {{cpAppearance, "options.png"}, {cpEMail, "options-email.png"}, {cpService, "options-service.png"}};
    for (const auto& p : pages) {
        test::ModalScript modal;
        SaveNextDialog(modal, p.name);
        form_->ShowOptions(p.page);
    }
    {
        test::ModalScript modal;
        SaveNextDialog(modal, "device.png");
        form_->EditCommands()->ConfigureObject(*Device(2));
    }
    {
        test::ModalScript modal;
        SaveNextDialog(modal, "line.png");
        form_->EditCommands()->ConfigureObject(*CurrentMap()->Lines.Get(0));
    }
}
