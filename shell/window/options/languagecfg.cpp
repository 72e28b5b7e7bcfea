#include "shell/window/options/languagecfg.h"

#include "core/checkpoint.h"
#include "core/config.h"
#include "core/filenames.h"
#include "core/strholder.h"
#include "core/ui/languagefiles.h"
#include "core/userinterface.h"
#include "platform/texteditor.h"
#include "shell/window/options/cfgform.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace corvix {

namespace {

// A small "please wait" window with the wait cursor, for as long as it lives.
class TPleaseWait {
public:
    explicit TPleaseWait(QWidget* parent)
        : label_(GetItem(QStringLiteral("PleaseWait")), parent, Qt::Tool | Qt::FramelessWindowHint)
    {
        label_.setMargin(16);
        label_.setFrameShape(QFrame::Box);
        label_.show();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ~TPleaseWait() { QApplication::restoreOverrideCursor(); }

private:
    QLabel label_;
};

QPushButton* PageButton(const QString& name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

TLanguageCfg::TLanguageCfg(QWidget* parent) : QWidget(parent)
{
    OpenTextFile = [](const QString& fileName) {
        // The user's text editor; without one, whatever the desktop opens the file with.
        if (!OpenInTextEditor(fileName))
            QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
    };
    AskName = [this](const QString& prompt, const QString& suggestion) -> std::optional<QString> {
        bool ok = false;
        const QString name = QInputDialog::getText(this, QStringLiteral("Corvalis"), prompt, QLineEdit::Normal,
                                                   suggestion, &ok);
        return ok ? std::optional<QString>(name) : std::nullopt;
    };

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("lbLanguages"));
    list_->setIconSize(QSize(16, 16));
    auto* setCurrent = PageButton(QStringLiteral("btSetAsCurrent"), QStringLiteral("&Set as Current"), this);
    auto* edit = PageButton(QStringLiteral("btEditLng"), QStringLiteral("&Edit"), this);
    auto* update = PageButton(QStringLiteral("btUpdateLng"), QStringLiteral("&Update to the new version"), this);
    auto* create = PageButton(QStringLiteral("btCreateLng"), QStringLiteral("&Create new (localize as you wish)"), this);

    auto* column = new QVBoxLayout;
    for (QPushButton* b : {setCurrent, edit, update, create})
        column->addWidget(b);
    column->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(column);

    connect(setCurrent, &QPushButton::clicked, this, &TLanguageCfg::SetAsCurrent);
    connect(list_, &QListWidget::itemDoubleClicked, this, &TLanguageCfg::SetAsCurrent);
    connect(edit, &QPushButton::clicked, this, &TLanguageCfg::Edit);
    connect(update, &QPushButton::clicked, this, &TLanguageCfg::Update);
    connect(create, &QPushButton::clicked, this, &TLanguageCfg::Create);
}

void TLanguageCfg::showEvent(QShowEvent* event)
{
    Fill();
    QWidget::showEvent(event);
}

void TLanguageCfg::Fill()
{
    Checkpoint("LU.TLC.Fill");
    list_->clear();
    list_->addItem(InternalLanguage());
    const QDir folder(AbsoluteFolder(QStringLiteral("Languages")));
    for (const QFileInfo& file : folder.entryInfoList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name))
        list_->addItem(file.completeBaseName());
    const QString current = Config().Language;
    int currentRow = 0;
    for (int i = 1; i < list_->count(); ++i)
        if (list_->item(i)->text().compare(current, Qt::CaseInsensitive) == 0)
            currentRow = i;
    QListWidgetItem* item = list_->item(currentRow);
    item->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    QFont bold = item->font();
    bold.setBold(true);
    item->setFont(bold);
    list_->setCurrentRow(currentRow);
}

QString TLanguageCfg::SelectedName(bool* internal) const
{
    const int row = list_->currentRow();
    *internal = row == 0;
    return row > 0 ? list_->item(row)->text() : QString();
}

void TLanguageCfg::SetAsCurrent()
{
    Checkpoint("LU.TLC.btSetAsCurrentClick");
    bool internal = false;
    const QString name = SelectedName(&internal);
    if (internal) {
        ShowMessage(MessageKind::Information, QStringLiteral("The internal language will be applied after restart."));
        Config().Language.clear();
    } else if (name.isEmpty() || !SetLanguage(name)) {
        return;
    } else {
        if (auto* form = qobject_cast<TCfgForm*>(window()))
            form->TranslatePages();
        Q_EMIT LanguageSet();
    }
    Fill();
}

void TLanguageCfg::Edit()
{
    Checkpoint("LU.TLC.btEditClick");
    bool internal = false;
    const QString name = SelectedName(&internal);
    if (internal) {
        ShowMessage(MessageKind::Error, GetItem(QStringLiteral("ImpossibleToEditLng")));
        return;
    }
    if (!name.isEmpty())
        OpenTextFile(lng::LanguageFileName(name));
}

void TLanguageCfg::Update()
{
    Checkpoint("LU.TLC.btUpdateClick");
    bool internal = false;
    const QString name = SelectedName(&internal);
    if (internal) {
        ShowMessage(MessageKind::Error, GetItem(QStringLiteral("ImpossibleToEditLng")));
        return;
    }
    if (name.isEmpty())
        return;
    const QString fileName = lng::LanguageFileName(name);
    TLngUpdateResult result;
    {
        TPleaseWait wait(this);
        result = UpdateLanguageFile(fileName, GetCurrentLngList());
    }
    if (!result.Ok) {
        ShowMessage(MessageKind::Error, result.Error);
        return;
    }
    ShowMessage(MessageKind::Information, result.CompleteMessage());
    if (result.Added > 0)
        OpenTextFile(fileName);
}

void TLanguageCfg::Create()
{
    Checkpoint("LU.TLC.btCreateClick");
    const std::optional<QString> answer = AskName(GetItem(QStringLiteral("LanguageName")),
                                                  GetItem(QStringLiteral("MyLanguage")));
    const QString name = answer ? answer->trimmed() : QString();
    if (name.isEmpty())
        return;
    // The name becomes a file name inside the Languages folder, nowhere else.
    if (!lng::IsValidLanguageName(name)) {
        ShowMessage(MessageKind::Error,
                    QStringLiteral("\"%1\" cannot be the name of a language file: use no \"/\" or \"\\\" and do "
                                   "not begin with \".\".")
                        .arg(name));
        return;
    }
    const QString fileName = lng::LanguageFileName(name);
    if (QFileInfo::exists(fileName)
        && !AskUser(FormatMessage(GetItem(QStringLiteral("LanguageExist")), {name}), false))
        return;
    QString error;
    if (!WriteLanguageFile(fileName, GetCurrentLngList(), error)) {
        ShowMessage(MessageKind::Error, error);
        return;
    }
    OpenTextFile(fileName);
    Fill();
}

} // namespace corvix
