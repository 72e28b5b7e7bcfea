#include "notify/ui/notifyoptionsform.h"

#include "core/checkpoint.h"
#include "core/filenames.h"
#include "core/ui/dialogparts.h"
#include "core/ui/formtranslator.h"
#include "core/ui/secretaddressbox.h"
#include "notify/notifymodule.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace corvix {

namespace {

QSpinBox* Count(const char* name, QWidget* parent)
{
    auto* box = Named(new QSpinBox(parent), name);
    box->setRange(1, 65535);
    return box;
}

} // namespace

TNotifyOptionsForm::TNotifyOptionsForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NotifyOptionsForm"));
    setWindowTitle(QStringLiteral("Notification Options"));
    pages_ = Named(new QTabWidget(this), "pcPages");

    // General
    auto* general = Named(new QWidget, "tsGeneral");
    auto* log = Named(new QGroupBox(QStringLiteral("Log file"), general), "gbLogFile");
    edDeleteOlderThan_ = Count("edDeleteOlderThan", log);
    auto* logGrid = new QGridLayout(log);
    logGrid->addWidget(BuddyLabel("lbDeleteOlderThan", QStringLiteral("&Delete events older than"), edDeleteOlderThan_, log),
                       0, 0);
    logGrid->addWidget(edDeleteOlderThan_, 0, 1);
    logGrid->addWidget(Named(new QLabel(QStringLiteral("days"), log), "lbDays"), 0, 2);
    logGrid->setColumnStretch(3, 1);
    auto* message = Named(new QGroupBox(QStringLiteral("Message Notification"), general), "gbMessage");
    cbHideMessage_ = Named(new QCheckBox(QStringLiteral("&Hide message after"), message), "cbHideMessage");
    edMessageTimeOut_ = Count("edMessageTimeOut", message);
    auto* messageGrid = new QGridLayout(message);
    messageGrid->addWidget(cbHideMessage_, 0, 0);
    messageGrid->addWidget(edMessageTimeOut_, 0, 1);
    messageGrid->addWidget(Named(new QLabel(QStringLiteral("seconds"), message), "lbSeconds"), 0, 2);
    messageGrid->setColumnStretch(3, 1);
    cbShowOnWebPage_ = Named(new QCheckBox(QStringLiteral("&Show events on my Web page"), general), "cbShowOnWebPage");
    edHTMLFile_ = Named(new QLineEdit(general), "edHTMLFile");
    btHTMLFile_ = Named(new QPushButton(QStringLiteral("..."), general), "btHTMLFile");
    btHTMLFile_->setMaximumWidth(32);
    // The page may live on a web server reached by FTP.
    btHTMLFileFtp_ = Named(new QPushButton(QStringLiteral("&FTP..."), general), "btHTMLFileFtp");
    auto* htmlRow = new QHBoxLayout;
    htmlRow->addWidget(BuddyLabel("lbHTMLFile", QStringLiteral("&HTML-File"), edHTMLFile_, general));
    htmlRow->addWidget(edHTMLFile_, 1);
    htmlRow->addWidget(btHTMLFile_);
    htmlRow->addWidget(btHTMLFileFtp_);
    auto* styleNote =
        Named(new QLabel(QStringLiteral("To change style of report, edit the \"events.htm\" file."), general), "lbStyleNote");
    auto* helpNote = Named(new QLabel(QStringLiteral("Click \"Help\" to read detailed information."), general), "lbHelpNote");
    auto* generalLayout = new QVBoxLayout(general);
    generalLayout->addWidget(log);
    generalLayout->addWidget(message);
    generalLayout->addWidget(cbShowOnWebPage_);
    generalLayout->addLayout(htmlRow);
    generalLayout->addWidget(styleNote);
    generalLayout->addWidget(helpNote);
    generalLayout->addStretch(1);
    pages_->addTab(general, QStringLiteral("&General"));

    // Message
    auto* texts = Named(new QWidget, "tsMessage");
    edHeader_ = Named(new QLineEdit(texts), "edHeader");
    edBody_ = Named(new QPlainTextEdit(texts), "edBody");
    edWhenWakesUp_ = Named(new QLineEdit(texts), "edWhenWakesUp");
    edWhenGoesDown_ = Named(new QLineEdit(texts), "edWhenGoesDown");
    auto* textGrid = new QGridLayout(texts);
    textGrid->addWidget(BuddyLabel("lbHeader", QStringLiteral("&Header"), edHeader_, texts), 0, 0);
    textGrid->addWidget(edHeader_, 0, 1);
    textGrid->addWidget(BuddyLabel("lbBody", QStringLiteral("&Body"), edBody_, texts), 1, 0, Qt::AlignTop);
    textGrid->addWidget(edBody_, 1, 1);
    textGrid->addWidget(BuddyLabel("lbWhenWakesUp", QStringLiteral("Item: When wakes &up"), edWhenWakesUp_, texts), 2, 0);
    textGrid->addWidget(edWhenWakesUp_, 2, 1);
    textGrid->addWidget(BuddyLabel("lbWhenGoesDown", QStringLiteral("Item: When goes &down"), edWhenGoesDown_, texts), 3,
                        0);
    textGrid->addWidget(edWhenGoesDown_, 3, 1);
    auto* placeholders = new QHBoxLayout;
    for (const char* name : {"Events", "Time", "Name", "Address", "IP"}) {
        const QString caption = u'%' + QString::fromLatin1(name);
        auto* button = new QPushButton(caption, texts);
        button->setObjectName(QStringLiteral("bt") + QString::fromLatin1(name));
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, [this, caption] { InsertPlaceholder(caption); });
        placeholders->addWidget(button);
        if (caption == u"%Events")
            btEvents_ = button;
    }
    placeholders->addStretch(1);
    textGrid->addLayout(placeholders, 4, 1);
    textGrid->setRowStretch(1, 1);
    pages_->addTab(texts, QStringLiteral("&Message"));
    for (QWidget* field : {static_cast<QWidget*>(edHeader_), static_cast<QWidget*>(edBody_),
                           static_cast<QWidget*>(edWhenWakesUp_), static_cast<QWidget*>(edWhenGoesDown_)})
        field->installEventFilter(this);
    lastText_ = edBody_;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 1);
    AddDialogButtons(this, layout, QStringLiteral("NotificationCfg"));
    connect(cbHideMessage_, &QCheckBox::toggled, this, &TNotifyOptionsForm::UpdateEnabled);
    connect(cbShowOnWebPage_, &QCheckBox::toggled, this, &TNotifyOptionsForm::UpdateEnabled);
    connect(btHTMLFile_, &QPushButton::clicked, this, &TNotifyOptionsForm::BrowseHtmlFile);
    connect(btHTMLFileFtp_, &QPushButton::clicked, this, [this] {
        QString address = FolderText(edHTMLFile_);
        if (editFtp_ && editFtp_(this, address))
            SetFolderText(edHTMLFile_, address);
    });
    resize(480, 380);
    Process(this);
    UpdateEnabled();
}

bool TNotifyOptionsForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        lastText_ = static_cast<QWidget*>(watched);
        // An item is one event: it cannot list the events.
        btEvents_->setEnabled(lastText_ != edWhenWakesUp_ && lastText_ != edWhenGoesDown_);
    }
    return QDialog::eventFilter(watched, event);
}

void TNotifyOptionsForm::InsertPlaceholder(const QString& placeholder)
{
    if (auto* line = qobject_cast<QLineEdit*>(lastText_))
        line->insert(placeholder);
    else if (auto* text = qobject_cast<QPlainTextEdit*>(lastText_))
        text->insertPlainText(placeholder);
    lastText_->setFocus();
}

void TNotifyOptionsForm::UpdateEnabled()
{
    edMessageTimeOut_->setEnabled(cbHideMessage_->isChecked());
    const bool web = cbShowOnWebPage_->isChecked();
    edHTMLFile_->setEnabled(web);
    btHTMLFile_->setEnabled(web);
    btHTMLFileFtp_->setEnabled(web && editFtp_);
    for (auto* label : findChildren<QLabel*>())
        if (label->buddy() == edHTMLFile_)
            label->setEnabled(web);
}

void TNotifyOptionsForm::SetFtpEditor(TFtpEditor editor)
{
    editFtp_ = std::move(editor);
    UpdateEnabled();
}

void TNotifyOptionsForm::BrowseHtmlFile()
{
    const QString current = FolderText(edHTMLFile_);
    QFileDialog dialog(this, QString(), IsFtpName(current) ? ProgramFolder() : AbsoluteFileName(current),
                       QStringLiteral("HTML Files (*.htm *.html);;All files (*)"));
    dialog.setDefaultSuffix(QStringLiteral("htm"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        edHTMLFile_->setText(RelativeFileName(dialog.selectedFiles().constFirst()));
}

void TNotifyOptionsForm::Load(const TNotificationConfig& config)
{
    edDeleteOlderThan_->setValue(config.DeleteOlderThan);
    cbHideMessage_->setChecked(config.HideMessage);
    edMessageTimeOut_->setValue(config.MessageTimeOut);
    cbShowOnWebPage_->setChecked(config.ShowOnWebPage);
    // An FTP address shows without its password.
    SetFolderText(edHTMLFile_, config.HTMLFile);
    edHeader_->setText(config.Header);
    edBody_->setPlainText(QString(config.Body).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    edWhenWakesUp_->setText(config.WhenWakesUp);
    edWhenGoesDown_->setText(config.ENWhenGoesDown);
    UpdateEnabled();
}

void TNotifyOptionsForm::Store(TNotificationConfig& config) const
{
    config.DeleteOlderThan = edDeleteOlderThan_->value();
    config.HideMessage = cbHideMessage_->isChecked();
    config.MessageTimeOut = edMessageTimeOut_->value();
    config.ShowOnWebPage = cbShowOnWebPage_->isChecked();
    config.HTMLFile = FolderText(edHTMLFile_).trimmed();
    config.Header = edHeader_->text();
    // The texts keep CR LF line breaks, as the mail sends them.
    config.Body = edBody_->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
    config.WhenWakesUp = edWhenWakesUp_->text();
    config.ENWhenGoesDown = edWhenGoesDown_->text();
}

void TNotifyOptionsForm::ShowPage(int page)
{
    pages_->setCurrentIndex(page == Message ? Message : General);
}

int TNotifyOptionsForm::CurrentPage() const
{
    return pages_->currentIndex();
}

bool ChangeNotificationOptions(TNotificationModule& module, int page, QWidget* parent,
                               TNotifyOptionsForm::TFtpEditor editFtp)
{
    Checkpoint("NCU.CDChangeData");
    TNotifyOptionsForm form(parent);
    form.SetFtpEditor(std::move(editFtp));
    form.Load(module.Config());
    form.ShowPage(page);
    if (form.exec() != QDialog::Accepted)
        return false;
    form.Store(module.Config());
    module.Save();
    return true;
}

} // namespace corvix
