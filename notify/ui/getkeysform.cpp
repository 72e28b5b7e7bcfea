#include "notify/ui/getkeysform.h"

#include "core/checkpoint.h"
#include "core/ui/dialogparts.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace corvix {

TGetKeysForm::TGetKeysForm(const QString& caption, const QStringList& placeholders, QWidget* parent)
    : QDialog(parent), placeholders_(placeholders)
{
    setObjectName(QStringLiteral("GetKeysForm"));
    setWindowTitle(caption);
    auto* form = new QFormLayout;
    for (int i = 0; i < placeholders.size(); ++i) {
        const QString name = placeholders.at(i).mid(1); // without "%"
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("edKey%1").arg(i));
        if (name.contains(QStringLiteral("password"), Qt::CaseInsensitive))
            edit->setEchoMode(QLineEdit::Password);
        auto* label = new QLabel(u'&' + name, this);
        label->setBuddy(edit);
        form->addRow(label, edit);
        edits_.push_back(edit);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    AddDialogButtons(this, layout, QStringLiteral("ExtCmds"));
    setMinimumWidth(320);
}

QHash<QString, QString> TGetKeysForm::Values() const
{
    QHash<QString, QString> values;
    for (int i = 0; i < Count(); ++i)
        values.insert(placeholders_.at(i), edits_[std::size_t(i)]->text());
    return values;
}

bool AskPlaceholderValues(const QString& caption, const QStringList& placeholders, QHash<QString, QString>& values,
                          QWidget* parent)
{
    Checkpoint("GKU.APAskPlaceholderValues");
    if (placeholders.isEmpty())
        return true;
    TGetKeysForm form(caption, placeholders, parent);
    if (form.exec() != QDialog::Accepted)
        return false;
    values = form.Values();
    return true;
}

} // namespace corvix
