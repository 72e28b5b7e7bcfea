#include "shell/window/aboutform.h"

#include "core/checkpoint.h"
#include "core/filenames.h"
#include "core/ui/formtranslator.h"
#include "core/ui/lngwindows.h"
#include "platform/osdescription.h"
#include "platform/programfolder.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvix {

namespace {
const QString FormName = QStringLiteral("AboutForm");
}

QString ProductWebSite() { return QStringLiteral("https://corvalis.example/"); }
QString ProductForum() { return QStringLiteral("https://corvalis.example/forum/"); }
QString SupportMailAddress() { return QStringLiteral("support@corvalis.example"); }
QString ProductWithVersion() { return QStringLiteral("Corvalis ") + QStringLiteral(CORVIX_VERSION); }

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(FormName);
    setWindowTitle(QStringLiteral("About"));
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("imIcon"));
    // The program's emblem as the desktop shows it, else the window icon.
    const QPixmap emblem(ExecutableFolder() + QStringLiteral("Icons/hicolor/64x64/apps/corvix.png"));
    icon->setPixmap(emblem.isNull() ? QApplication::windowIcon().pixmap(64, 64) : emblem);
    icon->setAlignment(Qt::AlignTop);

    auto* product = new QLabel(ProductWithVersion(), this);
    product->setObjectName(QStringLiteral("lbProduct"));
    QFont big = product->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    product->setFont(big);
    auto* purpose = new QLabel(QStringLiteral("Network map monitor"), this);
    purpose->setObjectName(QStringLiteral("lbPurpose"));
    auto* copyright = new QLabel(QStringLiteral("Copyright \u00A9 The Corvalis developers"), this);
    copyright->setObjectName(QStringLiteral("lbCopyright"));
    auto* links = new QLabel(QStringLiteral("<a href=\"%1\">%1</a><br><a href=\"mailto:%2\">%2</a>")
                                 .arg(ProductWebSite().toHtmlEscaped(), SupportMailAddress().toHtmlEscaped()),
                             this);
    links->setObjectName(QStringLiteral("lbLinks"));
    links->setTextFormat(Qt::RichText);
    links->setOpenExternalLinks(true);

    const OsDescription os = ReadOsDescription();
    auto* system = new QLabel(QStringLiteral("Qt %1\n%2\n%3\n%4")
                                  .arg(QString::fromLatin1(qVersion()), os.productName,
                                       QString(os.version + u' ' + os.servicePack).trimmed(),
                                       QDir::toNativeSeparators(ProgramFolder())),
                              this);
    system->setObjectName(QStringLiteral("lbSystem"));
    system->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette grey = system->palette();
    grey.setColor(QPalette::WindowText, grey.color(QPalette::Disabled, QPalette::WindowText));
    system->setPalette(grey);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* text = new QVBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(product), static_cast<QWidget*>(purpose),
                       static_cast<QWidget*>(copyright), static_cast<QWidget*>(links), static_cast<QWidget*>(system)})
        text->addWidget(w);
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addSpacing(12);
    top->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Process(this);
}

void ShowAbout(QWidget* parent)
{
    Checkpoint("AU.SAShowAbout");
    TAboutForm form(parent);
    form.exec();
}

void RegisterAboutLngWindow()
{
    RegisterLngWindow({TLngWindowOrder::About, FormName,
                       [] { return std::unique_ptr<QWidget>(std::make_unique<TAboutForm>(nullptr)); }});
}

} // namespace corvix
