#include "core/ui/formtranslator.h"

#include "core/checkpoint.h"
#include "core/strholder.h"
#include "core/userinterface.h"

#include <QAbstractAnimation>
#include <QAbstractItemModel>
#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFileSystemWatcher>
#include <QFontComboBox>
#include <QGraphicsEffect>
#include <QGroupBox>
#include <QIODevice>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QMovie>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSocketNotifier>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QValidator>

#include <functional>
#include <vector>

namespace corvix {

namespace {

const char* const kFontButtonProperty = "corvixFontButton";
const char* const kCategoryProperty = "corvixCategory";

// Labels whose texts are set at run time.
bool IsRunTimeLabel(const QString& name)
{
    static const QStringList names = {
        QStringLiteral("lbTime"),     QStringLiteral("lbFilePath"),      QStringLiteral("lbSharePath"),
        QStringLiteral("lbShareName"), QStringLiteral("lbOS"),           QStringLiteral("lbUser"),
        QStringLiteral("lbIPAddress"), QStringLiteral("lbConnectedTime"), QStringLiteral("lbComputer"),
        QStringLiteral("lbPsExec1"),   QStringLiteral("lbPsExec2"),       QStringLiteral("lbPsExec3"),
        QStringLiteral("lbNotTranslate"), QStringLiteral("lbStatus"),
    };
    return names.contains(name);
}

// Components that a language file never lists (their texts are not the
// user's to translate or are set by the program).
bool IsSkippedInFile(const QString& name)
{
    return name == u"TabControlMaps" || name == u"edBackGroundFileName" || name == u"edCollectExe";
}

// Store texts use "\r\n" for a line break; widgets use "\n".
QString ToWidgetText(const QString& value)
{
    QString text = value;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

// One translatable text of a window.
struct TTextSlot {
    QString Key;
    bool FromMessage = false; // the text is a message; the file has no line for it
    bool Written = true;      // FillFromForm writes it
    std::function<QString()> Get;
    std::function<void(const QString&)> Set;
};

// The tool tip an action shows by itself is its text without accelerators;
// only a tool tip of its own is a hint.
QString OwnToolTip(const QAction* action)
{
    QString derived = action->text();
    derived.remove(u'&');
    if (derived.endsWith(QStringLiteral("...")))
        derived.chop(3);
    const QString tip = action->toolTip();
    return tip == derived.trimmed() || tip == derived ? QString() : tip;
}

class TTextCollector {
public:
    explicit TTextCollector(QWidget* window) : window_(lng::WindowName(window->objectName())) {}

    const QString& Window() const { return window_; }
    std::vector<TTextSlot>& Slots() { return slots_; }
    const QStringList& Unknown() const { return unknown_; }

    void Walk(QObject* parent)
    {
        for (QObject* child : parent->children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            // A dialog owned by the window is a window of its own.
            if (widget && widget->isWindow() && !qobject_cast<QMenu*>(widget))
                continue;
            const QString name = child->objectName();
            if (!name.isEmpty() && !name.startsWith(QStringLiteral("qt_")))
                Collect(child, name);
            Walk(child);
        }
    }

private:
    QString Key(const QString& name, const char* property) const
    {
        return window_ + u'.' + name + u'.' + QLatin1StringView(property);
    }

    void Text(const QString& key, std::function<QString()> get, std::function<void(const QString&)> set,
              bool written = true)
    {
        slots_.push_back({key, false, written, std::move(get), std::move(set)});
    }

    void Message(const char* key, std::function<void(const QString&)> set)
    {
        slots_.push_back({QString::fromLatin1(key), true, false, {}, std::move(set)});
    }

    void Hint(QWidget* w, const QString& name)
    {
        Text(Key(name, "Hint"), [w] { return w->toolTip(); }, [w](const QString& v) { w->setToolTip(v); });
    }

    // Entries of a list-like component: name + ".Item" + index.
    void Items(const QString& name, int count, std::function<QString(int)> get,
               std::function<void(int, const QString&)> set)
    {
        for (int i = 0; i < count; ++i)
            Text(window_ + u'.' + name + QStringLiteral(".Item") + QString::number(i),
                 [get, i] { return get(i); }, [set, i](const QString& v) { set(i, v); });
    }

    // Helper objects of a window that carry no texts of their own: timers,
    // layouts, groups, models, the tray icon (its tip is set at run time),
    // watchers, threads, devices and the like.
    static bool HasNoTexts(const QObject* object)
    {
        return qobject_cast<const QTimer*>(object) || qobject_cast<const QLayout*>(object)
            || qobject_cast<const QButtonGroup*>(object) || qobject_cast<const QActionGroup*>(object)
            || qobject_cast<const QAbstractItemModel*>(object) || qobject_cast<const QItemSelectionModel*>(object)
            || qobject_cast<const QValidator*>(object) || qobject_cast<const QCompleter*>(object)
            || qobject_cast<const QShortcut*>(object) || qobject_cast<const QSystemTrayIcon*>(object)
            || qobject_cast<const QFileSystemWatcher*>(object) || qobject_cast<const QSocketNotifier*>(object)
            || qobject_cast<const QThread*>(object) || qobject_cast<const QIODevice*>(object)
            || qobject_cast<const QMovie*>(object) || qobject_cast<const QAbstractAnimation*>(object)
            || qobject_cast<const QGraphicsEffect*>(object);
    }

    static bool IsTabPage(const QWidget* w)
    {
        const QWidget* stack = w->parentWidget();
        const auto* tabs = stack ? qobject_cast<const QTabWidget*>(stack->parentWidget()) : nullptr;
        return tabs && tabs->indexOf(const_cast<QWidget*>(w)) >= 0;
    }

    void Collect(QObject* object, const QString& name)
    {
        if (auto* action = qobject_cast<QAction*>(object)) {
            if (action->isSeparator())
                return;
            const bool help = action->property(kCategoryProperty).toString() == u"Help";
            const QString prefix = help ? QString() : window_ + u'.';
            Text(prefix + name + QStringLiteral(".Caption"), [action] { return action->text(); },
                 [action](const QString& v) { action->setText(v); });
            Text(prefix + name + QStringLiteral(".Hint"), [action] { return OwnToolTip(action); },
                 [action](const QString& v) { action->setToolTip(v); });
            return;
        }
        if (auto* filter = qobject_cast<TFileFilter*>(object)) {
            Text(Key(name, "Filter"), [filter] { return filter->Filter; },
                 [filter](const QString& v) {
                     QString f = v;
                     f.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
                     f.replace(u'\n', u'|');
                     filter->Filter = f;
                 },
                 !IsSkippedInFile(name));
            return;
        }
        auto* w = qobject_cast<QWidget*>(object);
        if (!w) {
            if (HasNoTexts(object))
                return;
            unknown_ << name + QStringLiteral(" (") + QLatin1StringView(object->metaObject()->className()) + u')';
            return;
        }
        CollectWidget(w, name);
    }

    void CollectWidget(QWidget* w, const QString& name)
    {
        const bool written = !IsSkippedInFile(name);
        if (auto* menu = qobject_cast<QMenu*>(w)) {
            Text(Key(name, "Caption"), [menu] { return menu->title(); },
                 [menu](const QString& v) { menu->setTitle(v); }, written);
            return;
        }
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            auto setText = [button](const QString& v) { button->setText(v); };
            if (name == u"btHelp")
                return Message("Help", setText);
            if (name == u"btOK")
                return Message("OK", setText);
            if (name == u"btCancel")
                return Message("Cancel", setText);
            if (button->property(kFontButtonProperty).toBool())
                return Message("Font", setText);
            // A caption beginning with "%" is filled in at run time.
            const bool captionWritten = written && !button->text().startsWith(u'%');
            Text(Key(name, "Caption"), [button] { return button->text(); }, setText, captionWritten);
            return Hint(w, name);
        }
        if (auto* tool = qobject_cast<QToolButton*>(w)) {
            if (tool->defaultAction())
                return; // the action carries the texts
            if (tool->toolButtonStyle() != Qt::ToolButtonIconOnly)
                Text(Key(name, "Caption"), [tool] { return tool->text(); },
                     [tool](const QString& v) { tool->setText(v); }, written);
            return Hint(w, name);
        }
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (IsRunTimeLabel(name))
                return;
            // A label still showing its own name has no designed text.
            const bool captionWritten = written && label->text() != name;
            Text(Key(name, "Caption"), [label] { return label->text(); },
                 [label](const QString& v) { label->setText(ToWidgetText(v)); }, captionWritten);
            return Hint(w, name);
        }
        if (auto* button = qobject_cast<QAbstractButton*>(w);
            button && (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))) {
            Text(Key(name, "Caption"), [button] { return button->text(); },
                 [button](const QString& v) { button->setText(v); }, written);
            return Hint(w, name);
        }
        if (auto* group = qobject_cast<QGroupBox*>(w)) {
            Text(Key(name, "Caption"), [group] { return group->title(); },
                 [group](const QString& v) { group->setTitle(v); }, written);
            return;
        }
        if (IsTabPage(w)) {
            auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget());
            Text(Key(name, "Caption"), [tabs, w] { return tabs->tabText(tabs->indexOf(w)); },
                 [tabs, w](const QString& v) { tabs->setTabText(tabs->indexOf(w), v); }, written);
            return;
        }
        if (auto* bar = qobject_cast<QTabBar*>(w)) {
            if (written)
                Items(name, bar->count(), [bar](int i) { return bar->tabText(i); },
                      [bar](int i, const QString& v) { bar->setTabText(i, v); });
            return;
        }
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            if (name == u"edEncoding" || qobject_cast<QFontComboBox*>(w))
                return;
            Hint(w, name);
            Items(name, combo->count(), [combo](int i) { return combo->itemText(i); },
                  [combo](int i, const QString& v) { combo->setItemText(i, v); });
            return;
        }
        if (auto* list = qobject_cast<QListWidget*>(w)) {
            Hint(w, name);
            const bool checkList = list->count() > 0 && (list->item(0)->flags() & Qt::ItemIsUserCheckable);
            if (checkList)
                Items(name, list->count(), [list](int i) { return list->item(i)->text(); },
                      [list](int i, const QString& v) { list->item(i)->setText(v); });
            return;
        }
        if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)) {
            if (name == u"edCommands")
                return;
            auto* plain = qobject_cast<QPlainTextEdit*>(w);
            auto* rich = qobject_cast<QTextEdit*>(w);
            auto text = [plain, rich] { return plain ? plain->toPlainText() : rich->toPlainText(); };
            auto setText = [plain, rich](const QString& t) { plain ? plain->setPlainText(t) : rich->setPlainText(t); };
            Hint(w, name);
            const QString current = text();
            const int lines = current.isEmpty() ? 0 : int(current.split(u'\n').size());
            Items(name, lines, [text](int i) { return text().split(u'\n').value(i); },
                  [text, setText](int i, const QString& v) {
                      QStringList all = text().split(u'\n');
                      if (i < all.size()) {
                          all[i] = ToWidgetText(v);
                          setText(all.join(u'\n'));
                      }
                  });
            return;
        }
        // Edits, spin boxes, trees, stacks, panels, bars, pictures: no texts.
    }

    QString window_;
    std::vector<TTextSlot> slots_;
    QStringList unknown_;
};

} // namespace

TFileFilter::TFileFilter(const QString& name, QString filter, QObject* parent)
    : QObject(parent), Filter(std::move(filter))
{
    setObjectName(name);
}

QString TFileFilter::QtFilter() const
{
    const QStringList parts = Filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(u';', u' ');
        patterns.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        filters << parts.at(i).trimmed() + QStringLiteral(" (") + patterns.simplified() + u')';
    }
    return filters.join(QStringLiteral(";;"));
}

void MarkAsFontButton(QPushButton* button) { button->setProperty(kFontButtonProperty, true); }

void SetHelpCategory(QAction* action) { action->setProperty(kCategoryProperty, QStringLiteral("Help")); }

void Process(QWidget* window)
{
    Checkpoint("LU.TSH.Process");
    const TStrHolder& store = Strings();
    TTextCollector collector(window);
    if (const QString caption = store.GetItem(collector.Window() + QStringLiteral(".Caption")); !caption.isEmpty())
        window->setWindowTitle(caption);
    collector.Walk(window);
    for (const TTextSlot& slot : collector.Slots())
        if (const QString value = store.GetItem(slot.Key); !value.isEmpty())
            slot.Set(slot.FromMessage ? value : ToWidgetText(value));
}

void FillFromForm(QStringList& list, QWidget* window, bool skipCaption)
{
    Checkpoint("LU.TSH.FillFromForm");
    TTextCollector collector(window);
    const QString& w = collector.Window();
    list << QStringLiteral("# ") + w;
    if (!skipCaption && !window->windowTitle().isEmpty())
        list << lng::EntryLine(w + QStringLiteral(".Caption"), window->windowTitle(), WindowKeyWidth);
    collector.Walk(window);
    for (const TTextSlot& slot : collector.Slots()) {
        if (slot.FromMessage || !slot.Written)
            continue;
        if (const QString value = slot.Get(); !value.isEmpty())
            list << lng::EntryLine(slot.Key, value, WindowKeyWidth);
    }
    list << QString();
    for (const QString& component : collector.Unknown())
        ShowMessage(MessageKind::Warning,
                    QStringLiteral("The language file cannot hold the texts of %1.%2: the kind of this component "
                                   "is unknown.")
                        .arg(w, component));
}

} // namespace corvix
