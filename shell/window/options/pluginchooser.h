#pragma once

#include <QDialog>

#include <vector>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace corvix {

class TPlugin;
class TPlugins;

// "Choose Plugin": the internal ping and every loaded plug-in, with the
// description of the one selected.
class TChoosePluginForm : public QDialog {
public:
    // plugins may be null (none loaded).
    TChoosePluginForm(const TPlugins* plugins, const TPlugin* current, QWidget* parent = nullptr);
    // The plug-in of the selected item (null: the internal ping); valid
    // when HasSelection.
    TPlugin* Selected() const;
    bool HasSelection() const;

private:
    void UpdateDescription();
    std::vector<TPlugin*> items_; // per list row; null first
    QListWidget* list_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    QPushButton* ok_ = nullptr;
};

// Lets the user choose the plug-in of a device type.  True on OK, and
// plugin then holds the choice (null: the internal ping); Cancel leaves it.
bool ChoosePlugin(TPlugin*& plugin, QWidget* parent);

void RegisterPluginChooserLngWindow();

} // namespace corvix
