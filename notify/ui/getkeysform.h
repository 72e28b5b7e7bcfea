#pragma once

#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

class QLineEdit;

namespace corvix {

// The parameter values of an external command: one edit per placeholder the
// command asks the user for ("%User", "%Password", ...), captioned with the
// command's name; an edit whose placeholder names a password is masked.
// Window name "GetKeysForm".
class TGetKeysForm : public QDialog {
    Q_OBJECT
public:
    TGetKeysForm(const QString& caption, const QStringList& placeholders, QWidget* parent = nullptr);

    QLineEdit* Edit(int i) const { return edits_[std::size_t(i)]; }
    int Count() const { return int(edits_.size()); }
    // "%User" -> the text typed, for every placeholder.
    QHash<QString, QString> Values() const;

private:
    QStringList placeholders_;
    std::vector<QLineEdit*> edits_;
};

// Asks for the values; false on Cancel (nothing may then be started).  No
// placeholders: true at once, nothing asked.
bool AskPlaceholderValues(const QString& caption, const QStringList& placeholders, QHash<QString, QString>& values,
                          QWidget* parent = nullptr);

} // namespace corvix
