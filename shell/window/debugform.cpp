#include "shell/window/debugform.h"

#include "core/checkpoint.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace corvix {
namespace {

const QString ProductName = QStringLiteral("Corvalis");
const QString SupportAddress = QStringLiteral("support@corvalis.invalid");

QPointer<TDebugForm>& CurrentForm()
{
    static QPointer<TDebugForm> form;
    return form;
}

QString WithProduct(const char* text)
{
    return QString::fromLatin1(text).arg(ProductName);
}

} // namespace

TDebugForm::TDebugForm(const QString& report, QWidget* parent) : QDialog(parent)
{
    Checkpoint("DU.TDF.Create");
    setObjectName(QStringLiteral("DebugForm"));
    setWindowTitle(ProductName);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("Panel1"));
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    header->setPalette(palette);
    auto* headerLayout = new QHBoxLayout(header);
    auto* icon = new QLabel(header);
    icon->setObjectName(QStringLiteral("Image1"));
    icon->setPixmap(QApplication::windowIcon().isNull()
                        ? style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32)
                        : QApplication::windowIcon().pixmap(32));
    auto* label1 = new QLabel(WithProduct("%1 has encountered a problem.\nWe are sorry for the inconvenience."), header);
    label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = label1->font();
    bold.setBold(true);
    label1->setFont(bold);
    headerLayout->addWidget(label1, 1);
    headerLayout->addWidget(icon);

    auto* label2 = new QLabel(QStringLiteral("Please tell author about this problem."), this);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setFont(bold);
    auto* label3 = new QLabel(WithProduct("We have created an error report that you can send to help us improve\n"
                                          "%1. It does not contain any personal information.\n"
                                          "We will treat this report as confidential and anonymous."),
                              this);
    label3->setObjectName(QStringLiteral("Label3"));

    auto* linkRow = new QHBoxLayout;
    linkRow->setSpacing(0);
    auto* label4 = new QLabel(QStringLiteral("To see what data this error report contains, "), this);
    label4->setObjectName(QStringLiteral("Label4"));
    auto* link = new QLabel(QStringLiteral("<a href=\"#\" style=\"color:blue\">click here</a>"), this);
    link->setObjectName(QStringLiteral("lbClickHere"));
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(link, &QLabel::linkActivated, this, &TDebugForm::ShowData);
    linkRow->addWidget(label4);
    linkRow->addWidget(link);
    linkRow->addStretch();

    edErrorData = new QPlainTextEdit(report, this);
    edErrorData->setObjectName(QStringLiteral("edErrorData"));
    edErrorData->setReadOnly(true);
    edErrorData->setVisible(false);

    auto* buttons = new QDialogButtonBox(this);
    auto* send = buttons->addButton(QStringLiteral("&Send Error Report"), QDialogButtonBox::AcceptRole);
    send->setObjectName(QStringLiteral("btSend"));
    send->setDefault(true);
    auto* dontSend = buttons->addButton(QStringLiteral("&Don't Send"), QDialogButtonBox::RejectRole);
    dontSend->setObjectName(QStringLiteral("btDontSend"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(label2);
    layout->addWidget(label3);
    layout->addLayout(linkRow);
    layout->addWidget(edErrorData, 1);
    layout->addWidget(buttons);
    dontSend->setFocus();
}

void TDebugForm::ShowData()
{
    edErrorData->setVisible(true);
    adjustSize();
    resize(width(), std::max(height(), sizeHint().height()));
}

QString TDebugForm::MailLink(const QString& report)
{
    // The body is percent-encoded so that the mail link survives any text
    // of the report (an "&" or "#" in it would otherwise cut it).
    return QStringLiteral("mailto:") + SupportAddress + QStringLiteral("?subject=")
        + QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("\"Corvix " CORVIX_VERSION " Error Report\"")))
        + QStringLiteral("&body=") + QString::fromLatin1(QUrl::toPercentEncoding(u'"' + report + u'"'));
}

TDebugForm* TDebugForm::Current() { return CurrentForm().data(); }

void TDebugForm::ShowErrorReport(const QString& report, QWidget* parent)
{
    Checkpoint("DU.SERShowErrorReport");
    if (CurrentForm())
        return; // one report window at a time; later reports are dropped
    QApplication::beep();
    TDebugForm form(report, parent);
    CurrentForm() = &form;
    const bool send = form.exec() == QDialog::Accepted;
    CurrentForm() = nullptr;
    if (send)
        QDesktopServices::openUrl(QUrl(MailLink(report)));
}

} // namespace corvix
