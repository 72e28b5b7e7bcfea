#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;

namespace corvix {

class TExternalCommand;
class TFileFilter;
class TGroups;

// "External Command Properties": the name, program and parameters of one
// command and the device types it is offered for.  Window name
// "ExtCmdForm".
class TExtCmdForm : public QDialog {
    Q_OBJECT
public:
    TExtCmdForm(TExternalCommand& command, const TGroups& types, QWidget* parent = nullptr);

    // OK: a comment and an application are required; the texts are stored
    // trimmed, the ticked types become Groups (every type ticked: empty, so
    // types made later are included).
    void accept() override;

private:
    void TickAll(bool ticked);
    void BrowseApplication();

    TExternalCommand& command_;
    QLineEdit* edComment_ = nullptr;
    QLineEdit* edApplication_ = nullptr;
    QLineEdit* edParameters_ = nullptr;
    QListWidget* lbGroups_ = nullptr;
    TFileFilter* applicationFilter_ = nullptr;
};

// Runs the dialog; true when closed with OK (the command is then changed).
bool ConfigureExternalCommand(TExternalCommand& command, const TGroups& types, QWidget* parent = nullptr);

} // namespace corvix
