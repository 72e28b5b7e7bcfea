#include "shell/window/errorsform.h"

#include "core/checkpoint.h"
#include "core/errorlist.h"
#include "core/ui/formtranslator.h"
#include "core/ui/lngwindows.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace corvix {

TErrorsForm::TErrorsForm(const QStringList& errors, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ErrorsForm"));
    setWindowTitle(QStringLiteral("Some Errors Occurred"));
    setMinimumSize(200, 100);
    setSizeGripEnabled(true);

    ErrorsList = new QPlainTextEdit(this);
    ErrorsList->setObjectName(QStringLiteral("ErrorsList"));
    ErrorsList->setReadOnly(true);
    ErrorsList->setStyleSheet(QStringLiteral("QPlainTextEdit { color: lime; background: black; font-weight: bold; }"));
    ErrorsList->installEventFilter(this);

    btOk = new QPushButton(QStringLiteral("OK"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
    resize(420, 240);
    // Translated while the memo is still empty: its lines are the errors,
    // not texts of the window.
    Process(this);
    ErrorsList->setPlainText(errors.join(u'\n'));
}

void TErrorsForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int w = width(), h = height();
    btOk->resize(btOk->sizeHint());
    btOk->move((w - btOk->width()) / 2, h - 36);
    ErrorsList->setGeometry(0, 0, w, std::max(0, h - 41));
}

bool TErrorsForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ErrorsList && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TErrorsForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TErrorsForm::ShowErrors(QWidget* parent)
{
    Checkpoint("EU.SEShowErrors");
    if (ErrorList().Closing())
        return;
    TErrorsForm form(ErrorList().TakeErrors(), parent);
    if (parent)
        form.move(parent->geometry().center() - form.rect().center());
    form.exec();
}

void RegisterErrorsLngWindow()
{
    RegisterLngWindow({TLngWindowOrder::ErrorList, QStringLiteral("ErrorsForm"),
                       [] { return std::unique_ptr<QWidget>(std::make_unique<TErrorsForm>(QStringList())); }, false});
}

} // namespace corvix
