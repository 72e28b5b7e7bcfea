#include "shell/window/dialogs/dialogparts.h"

#include "core/ui/helptopic.h"

#include "core/strholder.h"
#include "shell/window/dialogs/richhint.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QDialog>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QToolBar>

namespace corvix {

namespace {

// "btHelp" opening the topic, which F1 opens too.
QPushButton* AddHelpButton(QDialog& dialog, QBoxLayout& row, const QString& helpTopic)
{
    auto* help = new QPushButton(QStringLiteral("&Help"), &dialog);
    help->setObjectName(QStringLiteral("btHelp"));
    QObject::connect(help, &QPushButton::clicked, &dialog, [helpTopic] { ShowHelpTopic(helpTopic); });
    SetHelpTopic(dialog, helpTopic);
    row.addWidget(help);
    return help;
}

} // namespace

TOkCancel AddOkCancel(QDialog& dialog, QBoxLayout& layout, const QString& helpTopic)
{
    TOkCancel buttons;
    buttons.Ok = new QPushButton(QStringLiteral("OK"), &dialog);
    buttons.Ok->setObjectName(QStringLiteral("btOK"));
    buttons.Ok->setDefault(true);
    buttons.Cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    buttons.Cancel->setObjectName(QStringLiteral("btCancel"));
    QObject::connect(buttons.Ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(buttons.Cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    if (!helpTopic.isEmpty())
        AddHelpButton(dialog, *row, helpTopic);
    row->addStretch(1);
    row->addWidget(buttons.Ok);
    row->addWidget(buttons.Cancel);
    layout.addLayout(row);
    return buttons;
}

TWizardButtons AddWizardButtons(QDialog& dialog, QBoxLayout& layout, const QString& helpTopic)
{
    auto* row = new QHBoxLayout;
    if (!helpTopic.isEmpty())
        AddHelpButton(dialog, *row, helpTopic);
    TWizardButtons buttons;
    buttons.Back = new QPushButton(QStringLiteral("&Back"), &dialog);
    buttons.Back->setObjectName(QStringLiteral("btBack"));
    buttons.Next = new QPushButton(QStringLiteral("&Next"), &dialog);
    buttons.Next->setObjectName(QStringLiteral("btNext"));
    buttons.Next->setDefault(true);
    buttons.Cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    buttons.Cancel->setObjectName(QStringLiteral("btCancel"));
    row->addStretch(1);
    row->addWidget(buttons.Back);
    row->addWidget(buttons.Next);
    row->addWidget(buttons.Cancel);
    layout.addLayout(row);
    return buttons;
}

void ShowViewOnly(QDialog& dialog, const TOkCancel& buttons)
{
    buttons.Ok->setEnabled(false);
    buttons.Ok->setDefault(false);
    buttons.Cancel->setDefault(true);
    buttons.Cancel->setFocus();
    dialog.setWindowTitle(dialog.windowTitle() + u' ' + GetItem(QStringLiteral("ViewOnly")));
}

THintEditor::THintEditor(const QString& editorName, QWidget* parent) : QWidget(parent)
{
    editor_ = new QTextEdit(this);
    editor_->setObjectName(editorName);
    editor_->setAcceptRichText(false); // pasted text takes the typing style
    toolBar_ = new QToolBar(this);
    toolBar_->setIconSize(QSize(16, 16));
    toolBar_->setToolButtonStyle(Qt::ToolButtonFollowStyle);
    const QStyle* s = style();
    auto add = [this](const char* name, const QString& text, const QIcon& icon) {
        QAction* action = toolBar_->addAction(icon, text);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(QString(text).remove(u'&'));
        return action;
    };
    // Theme icons where the desktop has them, else the action's text.
    QAction* cut = add("acCut", QStringLiteral("Cu&t"), QIcon::fromTheme(QStringLiteral("edit-cut")));
    QAction* copy = add("acCopy", QStringLiteral("&Copy"), QIcon::fromTheme(QStringLiteral("edit-copy")));
    QAction* paste = add("acPaste", QStringLiteral("&Paste"), QIcon::fromTheme(QStringLiteral("edit-paste")));
    QAction* undo = add("acUndo", QStringLiteral("&Undo"), s->standardIcon(QStyle::SP_ArrowBack));
    toolBar_->addSeparator();
    QAction* bold = add("acBold", QStringLiteral("&Bold"), QIcon());
    QAction* italic = add("acItalic", QStringLiteral("&Italic"), QIcon());
    QAction* underline = add("acUnderline", QStringLiteral("&Underline"), QIcon());
    bold->setIconText(QStringLiteral("B"));
    italic->setIconText(QStringLiteral("I"));
    underline->setIconText(QStringLiteral("U"));
    for (QAction* a : {bold, italic, underline})
        a->setCheckable(true);
    connect(cut, &QAction::triggered, editor_, &QTextEdit::cut);
    connect(copy, &QAction::triggered, editor_, &QTextEdit::copy);
    connect(paste, &QAction::triggered, editor_, &QTextEdit::paste);
    connect(undo, &QAction::triggered, editor_, &QTextEdit::undo);
    connect(bold, &QAction::triggered, this, [this](bool on) {
        editor_->setFontWeight(on ? QFont::Bold : QFont::Normal);
    });
    connect(italic, &QAction::triggered, editor_, &QTextEdit::setFontItalic);
    connect(underline, &QAction::triggered, editor_, &QTextEdit::setFontUnderline);
    connect(editor_, &QTextEdit::currentCharFormatChanged, this, [bold, italic, underline](const QTextCharFormat& f) {
        bold->setChecked(f.fontWeight() > QFont::Normal);
        italic->setChecked(f.fontItalic());
        underline->setChecked(f.fontUnderline());
    });
    connect(editor_, &QTextEdit::copyAvailable, cut, &QAction::setEnabled);
    connect(editor_, &QTextEdit::copyAvailable, copy, &QAction::setEnabled);
    connect(editor_, &QTextEdit::undoAvailable, undo, &QAction::setEnabled);
    auto updatePaste = [this, paste] {
        const QMimeData* mime = QApplication::clipboard()->mimeData();
        paste->setEnabled(!editor_->isReadOnly() && mime && mime->hasText());
    };
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, updatePaste);
    cut->setEnabled(false);
    copy->setEnabled(false);
    undo->setEnabled(false);
    updatePaste();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(toolBar_);
    layout->addWidget(editor_, 1);
}

void THintEditor::SetMarkup(const QString& markup)
{
    HTMLToRichEdit(markup, *editor_->document());
    editor_->document()->clearUndoRedoStacks();
    editor_->moveCursor(QTextCursor::End);
}

QString THintEditor::Markup() const { return RichEditToHTML(*editor_->document()); }

void THintEditor::SetReadOnly(bool readOnly)
{
    editor_->setReadOnly(readOnly);
    toolBar_->setVisible(!readOnly);
}

} // namespace corvix
