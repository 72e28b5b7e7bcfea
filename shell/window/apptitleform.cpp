#include "shell/window/apptitleform.h"

#include "core/checkpoint.h"
#include "core/ui/dialogparts.h"
#include "core/ui/lngwindows.h"
#include "watcher/sentreloptions.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace corvix {

namespace {

const QString FormName = QStringLiteral("AppTitleForm");

} // namespace

TAppTitleForm::TAppTitleForm(const QString& text, const QStringList& offered, QWidget* parent) : QDialog(parent)
{
    setObjectName(FormName);
    setWindowTitle(QStringLiteral("Application Title"));
    cbTitle_ = Named(new QComboBox(this), "cbTitle");
    cbTitle_->setEditable(true);
    cbTitle_->addItems(offered);
    cbTitle_->setEditText(text);
    cbTitle_->setMinimumWidth(300);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BuddyLabel("lbTitle", QStringLiteral("Enter a part of application title"), cbTitle_, this));
    layout->addWidget(cbTitle_);
    AddDialogButtons(this, layout, QStringLiteral("SentrelCfgAppList"));
}

QString TAppTitleForm::Text() const { return cbTitle_->currentText().trimmed(); }

QStringList OfferedApplications(const QStringList& running)
{
    // /proc gives a program's name cut to 15 characters.
    const QString own = QFileInfo(QCoreApplication::applicationFilePath()).fileName().left(15);
    QStringList names;
    for (const QString& name : running)
        if (!name.isEmpty() && name.compare(own, Qt::CaseInsensitive) != 0
            && name.compare(QStringLiteral("Corvix"), Qt::CaseInsensitive) != 0 && !names.contains(name))
            names << name;
    names.sort(Qt::CaseInsensitive);
    return names;
}

std::optional<QString> AskApplicationTitle(const QString& text, QWidget* parent)
{
    Checkpoint("SOU.TSOD.AskApplicationTitle");
    TAppTitleForm form(text, OfferedApplications(RunningProgramNames()), parent);
    if (form.exec() != QDialog::Accepted || form.Text().isEmpty())
        return std::nullopt;
    return form.Text();
}

void RegisterAppTitleLngWindow()
{
    RegisterLngWindow({TLngWindowOrder::ApplicationTitle, FormName,
                       [] { return std::unique_ptr<QWidget>(std::make_unique<TAppTitleForm>(QString(), QStringList())); },
                       false});
}

} // namespace corvix
