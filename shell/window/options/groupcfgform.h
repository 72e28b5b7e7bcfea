#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMovie;
class QRadioButton;
class QTabWidget;

namespace corvix {

class TGroup;
class TPlugin;

// What the device type dialog edits.
struct TGroupCfgValues {
    QString Name;
    unsigned char PollMode = 2;
    TPlugin* Plugin = nullptr; // none: the internal ping
    bool ShowNameOnToTheRight = false;
    bool OpenAnotherMapByDblClick = false;
    bool ParticipatesInScanning = true;
    bool ShowHints = true;
    QString MainImageFileName;
    QString PingImageFileName;
    QString ExtCmd; // empty: the first command of the list

    static TGroupCfgValues Read(const TGroup& type);
    // Stores the values; a blank name keeps the type's name, and the
    // plug-in's stored name follows the plug-in.
    void ApplyTo(TGroup& type) const;
};

enum class TCfgGroupPage { General = 0, Image = 1, ExtCmd = 2 };

// "<Name> Properties": a device type's name, polling mode and plug-in,
// options, pictures and default external command.
class TCfgGroupForm : public QDialog {
public:
    // A dialog without type is made only for its texts.  commands: the
    // names of the external commands in list order.
    TCfgGroupForm(const TGroup* type, const QStringList& commands, QWidget* parent = nullptr);
    void ShowPage(TCfgGroupPage page);
    TGroupCfgValues Values() const;
    void SetPlugin(TPlugin* plugin);

private:
    QWidget* BuildGeneral();
    QWidget* BuildImage();
    QWidget* BuildExtCmd(const QStringList& commands);
    void Fill(const TGroupCfgValues& values);
    void UpdatePluginState();
    void ShowPicture(QLabel* preview, QMovie*& movie, const QString& file, const QString& placeholderKey);
    void ChooseImage(QLineEdit* edit);

    QTabWidget* pages_ = nullptr;
    QLineEdit* edName_ = nullptr;
    QRadioButton* rbModes_[3] = {};
    QLineEdit* edPlugin_ = nullptr;
    QWidget* pluginRow_ = nullptr;
    TPlugin* plugin_ = nullptr;
    QCheckBox* cbShowNameOnToTheRight_ = nullptr;
    QCheckBox* cbOpenAnotherMap_ = nullptr;
    QCheckBox* cbParticipatesInScanning_ = nullptr;
    QCheckBox* cbShowHints_ = nullptr;
    QLineEdit* edMainImage_ = nullptr;
    QLineEdit* edPingImage_ = nullptr;
    QLabel* imMain_ = nullptr;
    QLabel* imPing_ = nullptr;
    QMovie* movieMain_ = nullptr;
    QMovie* moviePing_ = nullptr;
    QComboBox* edExtCmd_ = nullptr;
    QStringList extCommands_;
};

// The type's dialog on the given page; the type changes only on OK.  The
// external commands offered are the program's list.
bool ConfigureDeviceType(TGroup& type, QWidget* parent, TCfgGroupPage page = TCfgGroupPage::General);

void RegisterCfgGroupLngWindow();

} // namespace corvix
