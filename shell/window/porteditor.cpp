#include "shell/window/porteditor.h"

#include "core/filenames.h"
#include "core/strholder.h"
#include "core/userinterface.h"
#include "discovery/portimage.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace corvix {

TPortEditor::TPortEditor(QListWidget& list, std::vector<TPortInfo>& ports, QWidget* parent)
    : QWidget(parent), list_(list), ports_(ports)
{
    setObjectName(QStringLiteral("pnPort"));
    const auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    cbScan_ = new QCheckBox(QStringLiteral("Scan"), this);
    named(cbScan_, "cbScan");
    edName_ = new QLineEdit(this);
    named(edName_, "edName");
    edPort_ = new QSpinBox(this);
    named(edPort_, "edPort");
    edPort_->setRange(1, 65535);
    edCommand_ = new QLineEdit(this);
    named(edCommand_, "edCommand");
    btImage_ = new QPushButton(this);
    named(btImage_, "imImage");
    btImage_->setFixedSize(28, 28);
    btAdd_ = new QPushButton(QStringLiteral("&Add"), this);
    named(btAdd_, "btAdd");
    btDelete_ = new QPushButton(QStringLiteral("&Delete"), this);
    named(btDelete_, "btDelete");

    auto* form = new QFormLayout;
    form->addRow(cbScan_);
    form->addRow(QStringLiteral("Name:"), edName_);
    form->addRow(QStringLiteral("Port:"), edPort_);
    form->addRow(QStringLiteral("Command:"), edCommand_);
    form->addRow(QStringLiteral("Image:"), btImage_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btAdd_);
    buttons->addWidget(btDelete_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addStretch();

    connect(&list_, &QListWidget::currentRowChanged, this, [this] { SelectPort(); });
    connect(&list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (item == list_.currentItem() && !filling_) {
            filling_ = true;
            cbScan_->setChecked(item->checkState() == Qt::Checked);
            filling_ = false;
        }
    });
    connect(cbScan_, &QCheckBox::toggled, this, [this](bool on) {
        TPortInfo* port = Current();
        if (filling_ || !port)
            return;
        port->Scan = on;
        list_.currentItem()->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    });
    connect(edName_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (TPortInfo* port = Current()) {
            port->Name = text;
            list_.currentItem()->setText(text);
        }
    });
    connect(edPort_, &QSpinBox::valueChanged, this, [this](int value) {
        if (TPortInfo* port = filling_ ? nullptr : Current())
            port->Port = value;
    });
    connect(edCommand_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (TPortInfo* port = Current())
            port->Command = text;
    });
    connect(btImage_, &QPushButton::clicked, this, &TPortEditor::ChooseImage);
    connect(btAdd_, &QPushButton::clicked, this, &TPortEditor::AddPort);
    connect(btDelete_, &QPushButton::clicked, this, &TPortEditor::DeletePort);
    SelectPort();
}

TPortInfo* TPortEditor::Current()
{
    const int row = list_.currentRow();
    return row >= 0 && row < int(ports_.size()) ? &ports_[std::size_t(row)] : nullptr;
}

void TPortEditor::SelectPort()
{
    const TPortInfo* port = Current();
    for (QWidget* w : std::initializer_list<QWidget*>{cbScan_, edName_, edPort_, edCommand_, btImage_, btDelete_})
        w->setEnabled(port != nullptr);
    filling_ = true;
    cbScan_->setChecked(port && port->Scan);
    edName_->setText(port ? port->Name : QString());
    edPort_->setValue(port ? port->Port : 80);
    edCommand_->setText(port ? port->Command : QString());
    filling_ = false;
    UpdateImage();
}

void TPortEditor::UpdateImage()
{
    const TPortInfo* port = Current();
    const QImage image = port ? LoadPortImage(port->Image) : QImage();
    btImage_->setIcon(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
}

void TPortEditor::AddPort()
{
    TPortInfo port;
    port.Name = GetItem(QStringLiteral("NewPort"));
    ports_.push_back(port);
    auto* item = new QListWidgetItem(port.Name, &list_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    list_.setCurrentItem(item);
    edName_->setFocus();
    edName_->selectAll();
}

void TPortEditor::DeletePort()
{
    const int row = list_.currentRow();
    const TPortInfo* port = Current();
    if (!port || !AskUser(FormatMessage(GetItem(QStringLiteral("DeletePort")), {port->Name}), false))
        return;
    ports_.erase(ports_.begin() + row);
    delete list_.takeItem(row);
    SelectPort();
}

bool TPortEditor::SetImage(const QString& fileName)
{
    TPortInfo* port = Current();
    if (!port)
        return false;
    QImageReader reader(fileName);
    if (reader.size() != QSize(16, 16)) {
        ShowMessage(MessageKind::Warning, GetItem(QStringLiteral("InvalidImage")));
        port->Image.clear();
        UpdateImage();
        return false;
    }
    port->Image = RelativeFileName(fileName);
    UpdateImage();
    return true;
}

void TPortEditor::ChooseImage()
{
    if (!Current())
        return;
    const QString name = QFileDialog::getOpenFileName(
        this, QString(), AbsoluteFolder(QStringLiteral("Images\\Ports")),
        QStringLiteral("Windows bitmap files (*.bmp);;All files (*)"));
    if (!name.isEmpty())
        SetImage(name);
}

} // namespace corvix
