#include "core/ui/secretaddressbox.h"

#include "core/ftpaddress.h"

#include <QLineEdit>
#include <QVariant>

namespace corvix {

namespace {
const char* const kRealValue = "corvixRealValue";
} // namespace

void SetFolderText(QLineEdit* edit, const QString& value)
{
    edit->setProperty(kRealValue, value);
    edit->setText(RedactFtpPassword(value));
}

QString FolderText(const QLineEdit* edit)
{
    const QString real = edit->property(kRealValue).toString();
    return edit->text() == RedactFtpPassword(real) ? real : edit->text();
}

} // namespace corvix
