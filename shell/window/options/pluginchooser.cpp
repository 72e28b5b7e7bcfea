#include "shell/window/options/pluginchooser.h"

#include "core/ui/helptopic.h"
#include "core/checkpoint.h"
#include "core/ui/formtranslator.h"
#include "core/ui/lngwindows.h"
#include "monitor/plugin.h"
#include "monitor/plugins.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace corvix {

namespace {
const QString FormName = QStringLiteral("ChoosePluginForm");
}

TChoosePluginForm::TChoosePluginForm(const TPlugins* plugins, const TPlugin* current, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(FormName);
    setWindowTitle(QStringLiteral("Choose Plugin"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("edPlugins"));
    auto* group = new QGroupBox(QStringLiteral("Description"), this);
    group->setObjectName(QStringLiteral("gbDescription"));
    description_ = new QPlainTextEdit(group);
    description_->setObjectName(QStringLiteral("meDescription"));
    description_->setReadOnly(true);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(description_);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("btOK"));
    ok_->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btCancel"));
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("btHelp"));
    connect(help, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("Plugins")); });
    SetHelpTopic(*this, QStringLiteral("Plugins"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 2);
    layout->addWidget(group, 1);
    layout->addLayout(buttons);
    resize(440, 360);
    Process(this); // before the items: their texts are not the window's

    items_.push_back(nullptr);
    list_->addItem(InternalPingTitle());
    if (plugins)
        for (const auto& plugin : plugins->Items()) {
            items_.push_back(plugin.get());
            list_->addItem(plugin->GetFullTitle());
        }
    const auto found = std::find(items_.begin(), items_.end(), current);
    list_->setCurrentRow(found == items_.end() ? 0 : static_cast<int>(found - items_.begin()));

    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QListWidget::currentRowChanged, this, &TChoosePluginForm::UpdateDescription);
    connect(list_, &QListWidget::itemSelectionChanged, this, &TChoosePluginForm::UpdateDescription);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
        if (HasSelection())
            accept();
    });
    UpdateDescription();
}

bool TChoosePluginForm::HasSelection() const
{
    const int row = list_->currentRow();
    return row >= 0 && row < static_cast<int>(items_.size()) && list_->currentItem()->isSelected();
}

TPlugin* TChoosePluginForm::Selected() const
{
    return HasSelection() ? items_[static_cast<size_t>(list_->currentRow())] : nullptr;
}

void TChoosePluginForm::UpdateDescription()
{
    const bool selected = HasSelection();
    const TPlugin* plugin = Selected();
    description_->setPlainText(selected && plugin ? plugin->Description() : QString());
    ok_->setEnabled(selected);
}

bool ChoosePlugin(TPlugin*& plugin, QWidget* parent)
{
    Checkpoint("PU.CPChoosePlugin");
    TChoosePluginForm form(Plugins(), plugin, parent);
    if (form.exec() != QDialog::Accepted || !form.HasSelection())
        return false;
    plugin = form.Selected();
    return true;
}

void RegisterPluginChooserLngWindow()
{
    RegisterLngWindow({TLngWindowOrder::PluginChoice, FormName,
                       [] { return std::unique_ptr<QWidget>(std::make_unique<TChoosePluginForm>(nullptr, nullptr)); },
                       false});
}

} // namespace corvix
