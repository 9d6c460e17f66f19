/*
 * Binds a line edit to a field through a FieldLink. The link's dataChanged redraws the text via
 * showField. User typing marks the link pending: plain text and memo fields write on each
 * keystroke, while others wait for commit. Commit runs on focus-out or Enter, or when the link
 * calls it through the committer, and checks the mask before writeStored. Escape drops a pending
 * deferred entry. storedText turns what is shown into what is written, handling money, a custom
 * reader and mask blanks.
 */
#include "widgets/dbedit.h"
#include "app/dialogs.h"
#include "app/helpers.h"
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <cmath>

namespace tamsel {

DbEdit::DbEdit(QWidget *parent) : QLineEdit(parent)
{
    connect(&m_link, &FieldLink::dataChanged, this, &DbEdit::showField);
    connect(this, &QLineEdit::textEdited, this, &DbEdit::onTextEdited);
    // Lets the link ask this edit to write its pending text.
    m_link.setCommitter([this] { return commit(); });
}

DbEdit::DbEdit(TableCursor *cursor, const QString &fieldName, QWidget *parent) : DbEdit(parent)
{
    bind(cursor, fieldName);
}

void DbEdit::bind(TableCursor *cursor, const QString &fieldName)
{
    m_link.bind(cursor, fieldName);
    const FieldDef *def = m_link.fieldDef();
    // Only unmasked, normally echoed text fields get the field width as their length limit.
    if (def && def->type == FieldType::Text && inputMask().isEmpty() && echoMode() == QLineEdit::Normal)
        setMaxLength(def->width);
}

void DbEdit::setReadOnly(bool readOnly)
{
    QLineEdit::setReadOnly(readOnly);
    m_link.setReadOnly(readOnly);
}

const QString DbEdit::MaskIncompleteText =
    QStringLiteral("Invalid input value.  Use escape key to abandon changes");

void DbEdit::setMoney(bool on)
{
    m_money = on;
    showField();
}

void DbEdit::setDecimals(int decimals)
{
    m_decimals = decimals;
    showField();
}

void DbEdit::setEntryMask(const QString &mask)
{
    setInputMask(mask);
    // A throwaway edit with the same mask gives the text shown with nothing typed. For
    // TelephoneMask that is "(___)-___-____".
    QLineEdit probe;
    probe.setInputMask(mask);
    m_blankDisplay = probe.displayText();
    showField();
}

bool DbEdit::writesAtOnce() const
{
    const FieldDef *def = m_link.fieldDef();
    // False when unbound, masked, or the field is not Text or Memo: such entries wait for commit.
    return def && inputMask().isEmpty() && (def->type == FieldType::Text || def->type == FieldType::Memo);
}

QString DbEdit::storedText() const
{
    // "$12,345.09" is stored as "12345.09". The money case comes before the reader and the mask.
    if (m_money) {
        QString typed = text().trimmed();
        typed.remove(u'$').remove(u',');
        return typed;
    }
    if (m_reader)
        return m_reader(text());
    if (inputMask().isEmpty())
        return text();
    const QString shown = displayText();
    // An untouched mask is stored as an empty field, not as its literals.
    if (shown == m_blankDisplay)
        return QString();
    // Blank positions are stored as spaces, whatever character the mask shows for them.
    const int semi = inputMask().lastIndexOf(';');
    // The blank character follows the last ';', with a space when none is given. For
    // TelephoneMask, "(___)-123-4567" is stored as "(   )-123-4567".
    const QChar blank = semi >= 0 && semi + 1 < inputMask().size() ? inputMask().at(semi + 1) : QChar(' ');
    QString out = shown;
    if (blank != ' ')
        out.replace(blank, ' ');
    return out;
}

void DbEdit::showField()
{
    // The flag tells onTextEdited to ignore text set here.
    m_updating = true;
    QString t = m_link.displayText();
    // Money and fixed decimals are formatted from the field's value, not from its display text. An
    // empty field stays empty.
    if (m_money && !t.isEmpty()) {
        t = moneyText(m_link.cursor()->field(m_link.column()).asMoney());
    } else if (m_decimals >= 0 && !t.isEmpty()) {
        t = NumberText(m_link.cursor()->field(m_link.column()).asFloat(), m_decimals);
    }
    // clear() on a masked edit leaves the mask's blank display instead of empty text.
    if (t.isEmpty() && !inputMask().isEmpty())
        clear();
    else
        setText(t);
    m_updating = false;
}

void DbEdit::onTextEdited(const QString &typed)
{
    if (m_updating)
        return;
    if (m_capitals || m_smallLetters) {
        const QString upper = m_capitals ? UpperText(typed) : typed.toLower();
        if (upper != typed) {
            // The caret position is kept across the setText that changes the case.
            const int pos = cursorPosition();
            m_updating = true;
            setText(upper);
            setCursorPosition(pos);
            m_updating = false;
        }
    }
    // When the table takes no entry, the typing is undone by showing the stored value.
    if (!m_link.beginEdit()) {
        showField();   // the table takes no entry now: show the field as it is
        return;
    }
    m_link.setPending(true);
    if (writesAtOnce())
        m_link.write(storedText());
}

bool DbEdit::commit()
{
    if (!m_link.isPending())
        return true;
    // The error box below takes the focus, and that focus-out calls commit again. This guard stops
    // the second write.
    if (m_committing)
        return false;   // the refused entry's box is showing
    m_committing = true;
    bool ok = false;
    const QString stored = storedText();
    // Something was typed but a required position is blank: the box is shown and nothing is
    // written.
    if (!inputMask().isEmpty() && !stored.isEmpty() && !hasAcceptableInput())
        dialogs().error(MaskIncompleteText);
    else
        ok = writeStored(stored);
    m_committing = false;
    return ok;
}

// A hook for derived edits: the mask check has already passed.
bool DbEdit::writeStored(const QString &stored) { return m_link.write(stored); }

void DbEdit::startEmptyMaskAtFirstPosition()
{
    if (!inputMask().isEmpty() && displayText() == m_blankDisplay)
        setCursorPosition(0);
}

void DbEdit::mousePressEvent(QMouseEvent *e)
{
    QLineEdit::mousePressEvent(e);
    // Runs after the base class has placed the caret, then moves it to the first position of an
    // empty mask.
    startEmptyMaskAtFirstPosition();
}

void DbEdit::mouseReleaseEvent(QMouseEvent *e)
{
    QLineEdit::mouseReleaseEvent(e);
    startEmptyMaskAtFirstPosition();
}

void DbEdit::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    commit();
}

void DbEdit::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // The entry is written before the base class handles Enter, so whatever reacts to Enter
        // sees the field as written.
        commit();
        QLineEdit::keyPressEvent(e);
        return;
    }
    // Plain text fields already wrote every keystroke, so for them Escape goes on to the base
    // class.
    if (e->key() == Qt::Key_Escape && m_link.isPending() && !writesAtOnce()) {
        // Escape gives up what was typed since the field was last written.
        m_link.setPending(false);
        showField();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

// ---------------------------------------------------------------- DbMaskEdit

// This toolkit's 0 is a digit that may be left out, its 9 a digit required.
const QString DbMaskEdit::TelephoneMask = QStringLiteral("(000)-999-9999;_");

DbMaskEdit::DbMaskEdit(QWidget *parent) : DbEdit(parent)
{
    setEntryMask(TelephoneMask);
}

DbMaskEdit::DbMaskEdit(TableCursor *cursor, const QString &fieldName, QWidget *parent) : DbMaskEdit(parent)
{
    bind(cursor, fieldName);
}

} // namespace tamsel
