#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QListWidget;

namespace corvix {

// The Languages page of the options dialog: the built-in English and the
// language files of the Languages folder, with the buttons that switch to,
// edit, update and create a language file.  Questions and messages go
// through core/userinterface.h.
class TLanguageCfg : public QWidget {
    Q_OBJECT
public:
    explicit TLanguageCfg(QWidget* parent);

    // Rebuilds the list; the language in use is marked and selected.
    void Fill();
    // The buttons ("&Set as Current", "&Edit", "&Update to the new version",
    // "&Create new (localize as you wish)") on the selected entry.
    void SetAsCurrent();
    void Edit();
    void Update();
    void Create();

    // How a file is opened for editing (default: the user's text editor,
    // platform/texteditor.h)
    // and how the name of a new language is asked (default: an input box;
    // no value: cancelled).  Tests put their own.
    std::function<void(const QString& fileName)> OpenTextFile;
    std::function<std::optional<QString>(const QString& prompt, const QString& suggestion)> AskName;

    static QString InternalLanguage() { return QStringLiteral("English (United States)"); }

Q_SIGNALS:
    // A language file was set as the current language (the windows are
    // translated already; a dialog may translate its own texts).
    void LanguageSet();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The selected language file name, empty for the built-in English or
    // when nothing is selected (then *internal tells which).
    QString SelectedName(bool* internal) const;

    QListWidget* list_ = nullptr;
};

} // namespace corvix
