#include "shell/window/options/groupcfgform.h"

#include "core/ui/helptopic.h"
#include "core/checkpoint.h"
#include "core/filenames.h"
#include "core/strholder.h"
#include "core/ui/formtranslator.h"
#include "core/ui/lngwindows.h"
#include "map/devicetypes.h"
#include "monitor/plugin.h"
#include "monitor/plugins.h"
#include "notify/externalcommand.h"
#include "shell/window/options/cfgwidgets.h"
#include "shell/window/options/pluginchooser.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMovie>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace corvix {

namespace {

const QString FormName = QStringLiteral("CfgGroupForm");

// A picture preview that opens the file chooser when clicked.
class TPicturePreview : public QLabel {
public:
    TPicturePreview(const QString& name, std::function<void()> clicked, QWidget* parent)
        : QLabel(parent), clicked_(std::move(clicked))
    {
        setObjectName(name);
        setAlignment(Qt::AlignCenter);
        setFrameShape(QFrame::Panel);
        setFrameShadow(QFrame::Sunken);
        setMinimumSize(96, 96);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && isEnabled() && clicked_)
            clicked_();
    }

private:
    std::function<void()> clicked_;
};

// A speed button that mirrors a radio button or check box both ways.
QToolButton* Mirror(QAbstractButton* button, const QString& name, const QString& text, QWidget* parent)
{
    auto* speed = new QToolButton(parent);
    speed->setObjectName(name);
    speed->setText(text);
    speed->setCheckable(true);
    speed->setAutoRaise(true);
    QObject::connect(button, &QAbstractButton::toggled, speed, &QToolButton::setChecked);
    QObject::connect(speed, &QToolButton::clicked, button, [button, speed] {
        if (qobject_cast<QRadioButton*>(button))
            button->setChecked(true);
        else
            button->setChecked(speed->isChecked());
        speed->setChecked(button->isChecked());
    });
    return speed;
}

const QString PictureFilter = QStringLiteral("Pictures|*.gif *.png *.bmp *.jpg *.jpeg|All files|*");

} // namespace

TGroupCfgValues TGroupCfgValues::Read(const TGroup& type)
{
    TGroupCfgValues values;
    values.Name = type.Name;
    values.PollMode = type.PollMode;
    values.Plugin = type.Plugin;
    values.ShowNameOnToTheRight = type.ShowNameOnToTheRight;
    values.OpenAnotherMapByDblClick = type.OpenAnotherMapByDblClick;
    values.ParticipatesInScanning = type.ParticipatesInScanning;
    values.ShowHints = type.ShowHints;
    values.MainImageFileName = type.MainImageFileName();
    values.PingImageFileName = type.PingImageFileName();
    values.ExtCmd = type.ExtCmd;
    return values;
}

void TGroupCfgValues::ApplyTo(TGroup& type) const
{
    if (!Name.trimmed().isEmpty())
        type.Name = Name.trimmed();
    type.PollMode = std::min<unsigned char>(PollMode, TGroup::PollCheck);
    // A type whose plug-in was not loaded keeps naming it until the user
    // chooses another check.
    if (Plugin != type.Plugin || Plugin) {
        type.Plugin = Plugin;
        type.PluginName = Plugin ? Plugin->FileName() : QString();
    }
    type.ShowNameOnToTheRight = ShowNameOnToTheRight;
    type.OpenAnotherMapByDblClick = OpenAnotherMapByDblClick;
    type.ParticipatesInScanning = ParticipatesInScanning;
    type.ShowHints = ShowHints;
    if (MainImageFileName.trimmed() != type.MainImageFileName())
        type.SetMainImageFileName(MainImageFileName.trimmed());
    if (PingImageFileName.trimmed() != type.PingImageFileName())
        type.SetPingImageFileName(PingImageFileName.trimmed());
    type.ExtCmd = ExtCmd;
}

TCfgGroupForm::TCfgGroupForm(const TGroup* type, const QStringList& commands, QWidget* parent) : QDialog(parent)
{
    setObjectName(FormName);
    setWindowTitle(QStringLiteral("Properties"));
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pcPages"));
    pages_->addTab(BuildGeneral(), QStringLiteral("General"));
    pages_->addTab(BuildImage(), QStringLiteral("Image"));
    pages_->addTab(BuildExtCmd(commands), QStringLiteral("External command"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btCancel"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("btHelp"));
    connect(help, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("ConfigureType")); });
    SetHelpTopic(*this, QStringLiteral("ConfigureType"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 1);
    layout->addLayout(buttons);
    resize(460, 430);
    Process(this);
    if (type) {
        setWindowTitle(type->Name + u' ' + windowTitle());
        Fill(TGroupCfgValues::Read(*type));
    } else {
        Fill(TGroupCfgValues());
    }
}

QWidget* TCfgGroupForm::BuildGeneral()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsGeneral"));
    edName_ = new QLineEdit(page);
    edName_->setObjectName(QStringLiteral("edName"));
    auto* lbName = new QLabel(QStringLiteral("&Name:"), page);
    lbName->setObjectName(QStringLiteral("lbName"));
    lbName->setBuddy(edName_);

    auto* poll = new QGroupBox(QStringLiteral("Polling mode"), page);
    poll->setObjectName(QStringLiteral("gbPollMode"));
    auto* pollLayout = new QGridLayout(poll);
    const char* modeNames[3] = {"rbAlwaysOn", "rbBind", "rbUsePlugin"};
    const QString modeTexts[3] = {QStringLiteral("&Always ON"), QStringLiteral("&Bind to other devices"),
                                  QStringLiteral("&Use plugin")};
    const char* speedNames[3] = {"sbAlwaysOn", "sbBind", "sbUsePlugin"};
    auto* modes = new QButtonGroup(poll);
    for (int i = 0; i < 3; ++i) {
        rbModes_[i] = new QRadioButton(modeTexts[i], poll);
        rbModes_[i]->setObjectName(QString::fromLatin1(modeNames[i]));
        modes->addButton(rbModes_[i], i);
        pollLayout->addWidget(Mirror(rbModes_[i], QString::fromLatin1(speedNames[i]), QString::number(i), poll), i, 0);
        pollLayout->addWidget(rbModes_[i], i, 1);
        connect(rbModes_[i], &QRadioButton::toggled, this, &TCfgGroupForm::UpdatePluginState);
    }
    edPlugin_ = new QLineEdit(poll);
    edPlugin_->setObjectName(QStringLiteral("edPlugin"));
    edPlugin_->setReadOnly(true);
    QToolButton* choose = nullptr;
    pluginRow_ = EditWithBrowseButton(edPlugin_, &choose, poll);
    // Below "Use plugin", the whole width: plug-in titles are long.
    pollLayout->addWidget(pluginRow_, 3, 1);
    pollLayout->setColumnStretch(1, 1);
    connect(choose, &QToolButton::clicked, this, [this] {
        TPlugin* plugin = plugin_;
        if (ChoosePlugin(plugin, this))
            SetPlugin(plugin);
    });

    auto* options = new QGroupBox(QStringLiteral("Options"), page);
    options->setObjectName(QStringLiteral("gbOptions"));
    auto* optionsLayout = new QGridLayout(options);
    auto check = [&](QCheckBox*& box, const char* name, const QString& text, const char* speedName, int row) {
        box = new QCheckBox(text, options);
        box->setObjectName(QString::fromLatin1(name));
        optionsLayout->addWidget(Mirror(box, QString::fromLatin1(speedName), QString(text).remove(u'&').left(1), options),
                                 row, 0);
        optionsLayout->addWidget(box, row, 1);
    };
    check(cbShowNameOnToTheRight_, "cbShowNameOnToTheRight", QStringLiteral("&Show name on to the right"),
          "sbShowNameOnToTheRight", 0);
    check(cbOpenAnotherMap_, "cbOpenAnotherMapByDblClick", QStringLiteral("&Open another map by double click"),
          "sbOpenAnotherMapByDblClick", 1);
    check(cbParticipatesInScanning_, "cbParticipatesInScanning", QStringLiteral("&Participates in scanning"),
          "sbParticipatesInScanning", 2);
    check(cbShowHints_, "cbShowHints", QStringLiteral("Show &hints"), "sbShowHints", 3);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(lbName);
    layout->addWidget(edName_);
    layout->addWidget(poll);
    layout->addWidget(options);
    layout->addStretch(1);
    return page;
}

QWidget* TCfgGroupForm::BuildImage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsImage"));
    new TFileFilter(QStringLiteral("odImage"), PictureFilter, this); // kept by the window, translated with it
    auto* form = new QFormLayout;
    auto pictureRow = [&](QLineEdit*& edit, const char* name, const char* labelName, const QString& label) {
        edit = new QLineEdit(page);
        edit->setObjectName(QString::fromLatin1(name));
        QToolButton* browse = nullptr;
        QWidget* row = EditWithBrowseButton(edit, &browse, page);
        auto* caption = new QLabel(label, page);
        caption->setObjectName(QString::fromLatin1(labelName));
        caption->setBuddy(edit);
        form->addRow(caption, row);
        QLineEdit* target = edit;
        connect(browse, &QToolButton::clicked, this, [this, target] { ChooseImage(target); });
    };
    pictureRow(edMainImage_, "edMainImage", "lbMainImage", QStringLiteral("&Main image:"));
    pictureRow(edPingImage_, "edPingImage", "lbPingImage", QStringLiteral("&Ping image:"));
    imMain_ = new TPicturePreview(QStringLiteral("imMain"), [this] { ChooseImage(edMainImage_); }, page);
    imPing_ = new TPicturePreview(QStringLiteral("imPing"), [this] { ChooseImage(edPingImage_); }, page);
    auto* lbMain = new QLabel(QStringLiteral("Main Image"), page);
    lbMain->setObjectName(QStringLiteral("lbMainPreview"));
    auto* lbPing = new QLabel(QStringLiteral("Ping Image"), page);
    lbPing->setObjectName(QStringLiteral("lbPingPreview"));
    auto* previews = new QGridLayout;
    previews->addWidget(lbMain, 0, 0, Qt::AlignHCenter | Qt::AlignBottom);
    previews->addWidget(lbPing, 0, 1, Qt::AlignHCenter | Qt::AlignBottom);
    previews->addWidget(imMain_, 1, 0);
    previews->addWidget(imPing_, 1, 1);
    previews->setRowStretch(1, 1);
    auto* hint = new QLabel(QStringLiteral("You can click image to change it"), page);
    hint->setObjectName(QStringLiteral("lbClickImage"));
    connect(edMainImage_, &QLineEdit::textChanged, this,
            [this](const QString& file) { ShowPicture(imMain_, movieMain_, file, QStringLiteral("MainImage")); });
    connect(edPingImage_, &QLineEdit::textChanged, this,
            [this](const QString& file) { ShowPicture(imPing_, moviePing_, file, QStringLiteral("PingImage")); });
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addLayout(previews, 1);
    layout->addWidget(hint);
    return page;
}

QWidget* TCfgGroupForm::BuildExtCmd(const QStringList& commands)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsExtCmd"));
    edExtCmd_ = new QComboBox(page);
    edExtCmd_->setObjectName(QStringLiteral("edExtCmd"));
    edExtCmd_->addItem(QStringLiteral("First from external commands list"));
    auto* label = new QLabel(QStringLiteral("&Default external command:"), page);
    label->setObjectName(QStringLiteral("lbExtCmd"));
    label->setBuddy(edExtCmd_);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(label);
    layout->addWidget(edExtCmd_);
    layout->addStretch(1);
    // The command names are data, added after the window's texts.
    extCommands_ = commands;
    return page;
}

void TCfgGroupForm::Fill(const TGroupCfgValues& values)
{
    for (const QString& name : extCommands_)
        edExtCmd_->addItem(name, name);
    edName_->setText(values.Name);
    rbModes_[values.PollMode > 2 ? 2 : values.PollMode]->setChecked(true);
    SetPlugin(values.Plugin);
    cbShowNameOnToTheRight_->setChecked(values.ShowNameOnToTheRight);
    cbOpenAnotherMap_->setChecked(values.OpenAnotherMapByDblClick);
    cbParticipatesInScanning_->setChecked(values.ParticipatesInScanning);
    cbShowHints_->setChecked(values.ShowHints);
    edMainImage_->setText(values.MainImageFileName);
    edPingImage_->setText(values.PingImageFileName);
    ShowPicture(imMain_, movieMain_, values.MainImageFileName, QStringLiteral("MainImage"));
    ShowPicture(imPing_, moviePing_, values.PingImageFileName, QStringLiteral("PingImage"));
    const int command = values.ExtCmd.isEmpty() ? 0 : edExtCmd_->findData(values.ExtCmd);
    edExtCmd_->setCurrentIndex(command < 0 ? 0 : command);
    UpdatePluginState();
}

void TCfgGroupForm::SetPlugin(TPlugin* plugin)
{
    plugin_ = plugin;
    edPlugin_->setText(plugin ? plugin->GetFullTitle() : InternalPingTitle());
}

void TCfgGroupForm::UpdatePluginState() { pluginRow_->setEnabled(rbModes_[2]->isChecked()); }

void TCfgGroupForm::ShowPicture(QLabel* preview, QMovie*& movie, const QString& file, const QString& placeholderKey)
{
    if (movie) {
        preview->setMovie(nullptr);
        movie->deleteLater();
        movie = nullptr;
    }
    const QString path = file.trimmed().isEmpty() ? QString() : AbsoluteFileName(file.trimmed());
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        auto* candidate = new QMovie(path, QByteArray(), this);
        if (candidate->isValid()) {
            movie = candidate;
            preview->setMovie(movie);
            movie->start();
            return;
        }
        candidate->deleteLater();
    }
    preview->setText(GetItem(placeholderKey));
}

void TCfgGroupForm::ChooseImage(QLineEdit* edit)
{
    auto* filter = findChild<TFileFilter*>(QStringLiteral("odImage"));
    const QString folder = AbsoluteFolder(edit == edMainImage_ ? QStringLiteral("Images\\Off") : QStringLiteral("Images\\On"));
    const QString start = edit->text().trimmed().isEmpty() ? folder : AbsoluteFileName(edit->text().trimmed());
    const QString chosen = QFileDialog::getOpenFileName(this, QString(), start, filter ? filter->QtFilter() : QString());
    if (!chosen.isEmpty())
        edit->setText(RelativeFileName(chosen));
}

void TCfgGroupForm::ShowPage(TCfgGroupPage page) { pages_->setCurrentIndex(static_cast<int>(page)); }

TGroupCfgValues TCfgGroupForm::Values() const
{
    TGroupCfgValues values;
    values.Name = edName_->text();
    values.PollMode = rbModes_[0]->isChecked() ? 0 : rbModes_[1]->isChecked() ? 1 : 2;
    values.Plugin = plugin_;
    values.ShowNameOnToTheRight = cbShowNameOnToTheRight_->isChecked();
    values.OpenAnotherMapByDblClick = cbOpenAnotherMap_->isChecked();
    values.ParticipatesInScanning = cbParticipatesInScanning_->isChecked();
    values.ShowHints = cbShowHints_->isChecked();
    values.MainImageFileName = edMainImage_->text();
    values.PingImageFileName = edPingImage_->text();
    values.ExtCmd = edExtCmd_->currentIndex() <= 0 ? QString() : edExtCmd_->currentData().toString();
    return values;
}

bool ConfigureDeviceType(TGroup& type, QWidget* parent, TCfgGroupPage page)
{
    Checkpoint("GU.CDTConfigureDeviceType");
    QStringList commands;
    for (int i = 0; i < ExternalCommands().Count(); ++i)
        commands << ExternalCommands().Get(i)->Comment;
    TCfgGroupForm form(&type, commands, parent);
    form.ShowPage(page);
    if (form.exec() != QDialog::Accepted)
        return false;
    form.Values().ApplyTo(type);
    return true;
}

void RegisterCfgGroupLngWindow()
{
    RegisterLngWindow({TLngWindowOrder::DeviceTypeProperties, FormName,
                       [] { return std::unique_ptr<QWidget>(std::make_unique<TCfgGroupForm>(nullptr, QStringList())); },
                       false});
}

} // namespace corvix
