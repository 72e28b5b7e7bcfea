#include "notify/commandline.h"

#include <QProcess>

namespace corvix {

namespace {

bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The end of the placeholder that starts at text[at] == '%'.
qsizetype PlaceholderEnd(const QString& text, qsizetype at)
{
    qsizetype end = at + 1;
    while (end < text.size() && IsNameChar(text[end]))
        ++end;
    return end;
}

} // namespace

QString ExpandEnvironment(const QString& text, const QProcessEnvironment& env)
{
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('%'), i);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(QLatin1Char('%'), open + 1);
        if (close < 0)
            break;
        const QString name = text.mid(open + 1, close - open - 1);
        bool isName = !name.isEmpty();
        for (const QChar c : name)
            isName = isName && (IsNameChar(c) || c == QLatin1Char('(') || c == QLatin1Char(')'));
        if (!isName) {
            // "%Address %HOME%": the second "%" may open a variable.
            out += text.mid(i, close - i);
            i = close;
            continue;
        }
        const QString value = env.value(name);
        out += text.mid(i, open - i);
        out += value.isEmpty() ? text.mid(open, close - open + 1) : value;
        i = close + 1;
    }
    out += text.mid(i);
    return out;
}

QStringList CollectPlaceholders(const QString& text)
{
    QStringList found;
    for (qsizetype i = text.indexOf(QLatin1Char('%')); i >= 0; i = text.indexOf(QLatin1Char('%'), i + 1)) {
        const qsizetype end = PlaceholderEnd(text, i);
        if (end == i + 1)
            continue;
        const QString placeholder = text.mid(i, end - i);
        bool known = false;
        for (const QString& f : found)
            known = known || f.compare(placeholder, Qt::CaseInsensitive) == 0;
        if (!known)
            found << placeholder;
        i = end - 1;
    }
    return found;
}

bool IsDevicePlaceholder(const QString& placeholder)
{
    for (const char* name : {"%Address", "%IP", "%Name"}) {
        if (placeholder.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString FillPlaceholders(const QString& text, const QHash<QString, QString>& values)
{
    QHash<QString, QString> folded;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        folded.insert(it.key().toLower(), it.value());
    QString out;
    qsizetype i = 0;
    for (qsizetype at = text.indexOf(QLatin1Char('%')); at >= 0; at = text.indexOf(QLatin1Char('%'), i)) {
        const qsizetype end = PlaceholderEnd(text, at);
        out += text.mid(i, at - i);
        if (end == at + 1)
            out += QLatin1Char('%');
        else
            out += folded.value(text.mid(at, end - at).toLower());
        i = end;
    }
    out += text.mid(i);
    return out;
}

TProgramCommand BuildCommandLine(const QString& application, const QString& parameters,
                              const QHash<QString, QString>& values, const QProcessEnvironment& env)
{
    TProgramCommand line;
    line.Program = FillPlaceholders(ExpandEnvironment(application.trimmed(), env), values);
    const QStringList args = QProcess::splitCommand(parameters);
    for (const QString& arg : args)
        line.Arguments << FillPlaceholders(ExpandEnvironment(arg, env), values);
    return line;
}

} // namespace corvix
