/*
 * Binds a QPlainTextEdit to a memo field. showField copies the field's text into the editor with
 * its line ends turned to LF, and each change the user makes is written back at once with CR LF
 * line ends. m_updating keeps the editor's own setPlainText from being written back. In capitals
 * mode, typed keys and pasted text are upper-cased before the editor receives them.
 */
#include "widgets/dbmemo.h"
#include "app/helpers.h"
#include <QKeyEvent>
#include <QMimeData>

namespace tamsel {

DbMemo::DbMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
    connect(&m_link, &FieldLink::dataChanged, this, &DbMemo::showField);
    connect(this, &QPlainTextEdit::textChanged, this, &DbMemo::onTextChanged);
}

DbMemo::DbMemo(TableCursor *cursor, const QString &fieldName, QWidget *parent) : DbMemo(parent)
{
    bind(cursor, fieldName);
}

void DbMemo::setReadOnly(bool readOnly)
{
    QPlainTextEdit::setReadOnly(readOnly);
    m_link.setReadOnly(readOnly);
}

namespace {
// A memo keeps its lines separated by CR LF; the editor works with LF alone.
QString shownLines(QString stored)
{
    stored.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Example: "a\r\nb\rc" becomes "a\nb\rc", then "a\nb\nc"; a lone CR also becomes a line break.
    return stored.replace(u'\r', u'\n');
}
QString storedLines(QString shown)
{
    // Folding CR LF to LF first keeps an existing CR LF from turning into CR CR LF.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return shown.replace(QLatin1String("\n"), QLatin1String("\r\n"));
}
} // namespace

void DbMemo::showField()
{
    const QString t = shownLines(m_link.displayText());
    // Skipped when the editor already holds the text, because setPlainText clears the undo history
    // and puts the caret back at the start.
    if (t == toPlainText())
        return;
    m_updating = true;
    setPlainText(t);
    m_updating = false;
}

void DbMemo::onTextChanged()
{
    if (m_updating || isReadOnly())
        return;
    // When the link refuses editing, the field's value is put back over what was typed.
    if (!m_link.beginEdit()) {
        showField();
        return;
    }
    m_link.setPending(true);
    m_link.write(storedLines(toPlainText()));
}

void DbMemo::keyPressEvent(QKeyEvent *e)
{
    if (m_capitals && !e->text().isEmpty() && UpperText(e->text()) != e->text()) {
        // A copy of the key event carrying the upper-cased text, so the editor inserts capitals.
        QKeyEvent upper(e->type(), e->key(), e->modifiers(), UpperText(e->text()), e->isAutoRepeat(), ushort(e->count()));
        QPlainTextEdit::keyPressEvent(&upper);
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void DbMemo::insertFromMimeData(const QMimeData *source)
{
    if (m_capitals && source->hasText()) {
        insertPlainText(UpperText(source->text()));
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

} // namespace tamsel
