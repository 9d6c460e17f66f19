/*
 * Holds the program-wide Dialogs pointer and the queued answers of ScriptedDialogs. Until
 * setDialogs installs another object, a file-local ScriptedDialogs answers, so any call made
 * before setup records its text and gets the default answers. Each scripted method first appends
 * its kind and text to shown, then pops the front of its queue, or falls back to the default when
 * the queue is empty.
 */
#include "app/dialogs.h"

namespace tamsel {

namespace {
ScriptedDialogs g_fallback;   // until the program or a test sets its own
Dialogs *g_dialogs = &g_fallback;
}

Dialogs &dialogs() { return *g_dialogs; }
// Passing null restores the fallback, so dialogs() never dereferences a null pointer.
void setDialogs(Dialogs *d) { g_dialogs = d ? d : &g_fallback; }

bool ScriptedDialogs::confirm(const QString &text)
{
    shown.push_back({"confirm", text});
    if (confirmAnswers.empty())
        return true;
    bool a = confirmAnswers.front();
    confirmAnswers.pop_front();
    return a;
}

// A queued nullopt plays a cancelled box, just as an empty queue does. The initial text is
// ignored.
std::optional<QString> ScriptedDialogs::input(const QString &caption, const QString &prompt, const QString &)
{
    shown.push_back({"input", caption + ": " + prompt});
    if (inputAnswers.empty())
        return std::nullopt;
    const bool answered = inputAnswers.front().has_value();
    const QString text = inputAnswers.front().value_or(QString());
    inputAnswers.pop_front();
    return answered ? std::optional<QString>(text) : std::nullopt;
}

// openFile and saveFile pop the same fileAnswers queue, so answers are used in the order the
// dialogs open, whichever kind each one is.
QString ScriptedDialogs::openFile(const QString &caption, const QString &, const QString &)
{
    shown.push_back({"openFile", caption});
    if (fileAnswers.empty())
        return QString();
    QString a = fileAnswers.front();
    fileAnswers.pop_front();
    return a;
}

QString ScriptedDialogs::saveFile(const QString &caption, const QString &, const QString &)
{
    shown.push_back({"saveFile", caption});
    if (fileAnswers.empty())
        return QString();
    QString a = fileAnswers.front();
    fileAnswers.pop_front();
    return a;
}

// An empty kind returns every recorded text, in the order shown.
QStringList ScriptedDialogs::texts(const QString &kind) const
{
    QStringList out;
    for (const auto &s : shown)
        if (kind.isEmpty() || s.kind == kind)
            out << s.text;
    return out;
}

} // namespace tamsel
