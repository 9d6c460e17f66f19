/*
 * Binds controls to cursor fields, and keeps per-cursor state in process-wide tables keyed by
 * cursor pointer: the links, insert guards, change guards and post rules. A FieldLink registers
 * itself on bind and follows the cursor's scrolled, stateChanged and fieldChanged signals,
 * emitting dataChanged so that its control redraws. Writes go through beginEdit and then
 * writeWith, with m_writing silencing the link's reaction to its own changes. Before a row is
 * settled, updateRecord flushes pending controls through their committers, and postPendingEdit
 * then posts or drops the row. reportErrors turns a raised Error into an error box and a false
 * result.
 */
#include "widgets/fieldlink.h"
#include <QLocale>
#include <cmath>
#include "app/dialogs.h"
#include "app/helpers.h"
#include <QHash>
#include <QList>

namespace tamsel {

namespace {
// The links of each cursor, so the navigator can write pending changes before a post.
QHash<TableCursor *, QList<FieldLink *>> &registry()
{
    // The function-local static is created on first use, so it exists before any link registers.
    static QHash<TableCursor *, QList<FieldLink *>> r;
    return r;
}

const char *const HelpProperty = "tamselHelpText";

using GuardMap = QHash<TableCursor *, std::function<void()>>;
GuardMap &insertGuards()
{
    static GuardMap g;
    return g;
}
GuardMap &changeGuards()
{
    static GuardMap g;
    return g;
}
GuardMap &postRules()
{
    static GuardMap g;
    return g;
}

void setGuard(GuardMap &guards, TableCursor *cursor, std::function<void()> guard)
{
    // An empty function removes the cursor's rule.
    if (!guard) {
        guards.remove(cursor);
        return;
    }
    // The cleanup on destruction is connected only when the cursor has no rule yet, so replacing a
    // rule adds no second connection.
    const bool known = guards.contains(cursor);
    guards.insert(cursor, std::move(guard));
    if (!known)
        QObject::connect(cursor, &QObject::destroyed, [&guards, cursor] { guards.remove(cursor); });
}

void checkGuard(const GuardMap &guards, TableCursor *cursor)
{
    const auto it = guards.constFind(cursor);
    if (it != guards.constEnd())
        (*it)();
}
} // namespace

void setInsertGuard(TableCursor *cursor, std::function<void()> guard)
{
    setGuard(insertGuards(), cursor, std::move(guard));
}

void checkInsert(TableCursor *cursor) { checkGuard(insertGuards(), cursor); }

void setChangeGuard(TableCursor *cursor, std::function<void()> guard)
{
    setGuard(changeGuards(), cursor, std::move(guard));
}

void checkChange(TableCursor *cursor) { checkGuard(changeGuards(), cursor); }

void setPostRule(TableCursor *cursor, std::function<void()> rule)
{
    setGuard(postRules(), cursor, std::move(rule));
}

void postPendingEdit(TableCursor *cursor)
{
    // A null cursor and a cursor in any state other than Edit or Insert are left alone.
    if (!cursor || (cursor->state() != TableCursor::State::Edit && cursor->state() != TableCursor::State::Insert))
        return;
    const auto it = postRules().constFind(cursor);
    // The post rule runs only for a modified row; an unmodified edit or insert goes to
    // checkBrowse.
    if (it != postRules().constEnd() && cursor->isModified())
        (*it)();
    else
        cursor->checkBrowse();   // a changed row is posted, an untouched one dropped
}

bool reportErrors(const std::function<void()> &action)
{
    // Only Error and its subclasses are caught; any other exception propagates.
    try {
        action();
        return true;
    } catch (const Error &e) {
        dialogs().error(e.text());
    }
    return false;
}

FieldLink::FieldLink(QObject *parent) : QObject(parent) {}

FieldLink::~FieldLink()
{
    if (m_cursor)
        registry()[m_cursor].removeAll(this);
}

void FieldLink::bind(TableCursor *cursor, const QString &fieldName)
{
    // Rebinding detaches the link from the old cursor's signals and from its registry list.
    if (m_cursor) {
        disconnect(m_cursor, nullptr, this, nullptr);
        registry()[m_cursor].removeAll(this);
    }
    m_cursor = cursor;
    m_fieldName = fieldName;
    // If the field lookup throws, the link keeps the cursor with column -1, so isActive is false
    // and the link is not registered.
    m_column = -1;
    m_pending = false;
    if (cursor) {
        m_column = cursor->columnOf(fieldName);
        if (m_column < 0)
            throw CursorError(QString("The table %1 has no field named \"%2\".").arg(cursor->tableName(), fieldName));
        registry()[cursor].append(this);
        connect(cursor, &TableCursor::scrolled, this, &FieldLink::onScrolled);
        connect(cursor, &TableCursor::stateChanged, this, &FieldLink::onStateChanged);
        connect(cursor, &TableCursor::fieldChanged, this, &FieldLink::onFieldChanged);
        // When the cursor is destroyed, its whole registry entry goes, and the control redraws as
        // unbound.
        connect(cursor, &QObject::destroyed, this, [this, cursor] {
            registry().remove(cursor);
            m_column = -1;
            emit dataChanged();
        });
    }
    emit dataChanged();
}

const FieldDef *FieldLink::fieldDef() const
{
    if (!m_cursor || m_column < 0)
        return nullptr;
    return &m_cursor->def().fields[size_t(m_column)];
}

QString FieldLink::displayText() const
{
    if (!isActive())
        return QString();
    return m_cursor->field(m_column).asString();
}

QByteArray FieldLink::bytes() const
{
    if (!isActive())
        return QByteArray();
    return m_cursor->field(m_column).asBytes();
}

bool FieldLink::beginEdit()
{
    if (m_readOnly)
        return false;
    if (!m_cursor || m_column < 0) {
        dialogs().error("This field is not bound to a table.");
        return false;
    }
    // The previous flag is restored afterwards, so a call inside writeWith stays silenced;
    // meanwhile the state change to Edit or Insert does not redraw the control.
    const bool wasWriting = m_writing;
    m_writing = true;
    const bool ok = reportErrors([&] {
        // A cursor already in Edit or Insert needs nothing more.
        if (m_cursor->state() == TableCursor::State::Edit || m_cursor->state() == TableCursor::State::Insert)
            return;
        if (!m_cursor->isOpen())
            throw CursorError(QString("The table %1 is not open.").arg(m_cursor->tableName()));
        // The change guard is asked before the insert guard, so either can refuse a new row.
        checkChange(m_cursor);
        // Editing a table that holds no row starts a new one.
        if (m_cursor->isEmpty()) {
            checkInsert(m_cursor);
            m_cursor->insert();
        }
        else
            m_cursor->edit();
    });
    m_writing = wasWriting;
    return ok;
}

bool FieldLink::writeWith(const std::function<void(Field)> &action)
{
    if (m_readOnly)
        return false;
    if (!beginEdit())
        return false;
    // The flag covers the action, so the fieldChanged signal raised by this write is ignored.
    m_writing = true;
    bool ok = false;
    try {
        action(m_cursor->field(m_column));
        ok = true;
    } catch (const FieldValueError &e) {
        // The user is told the field by the label beside it, where the screen gave one.
        dialogs().error(m_label.isEmpty() ? e.text() : e.textFor(m_label));
    } catch (const Error &e) {
        dialogs().error(e.text());
    }
    m_writing = false;
    // Pending is cleared only on success, so a refused text stays pending.
    if (ok)
        m_pending = false;
    return ok;
}

bool FieldLink::write(const QString &text)
{
    return writeWith([&](Field f) { f.setAsString(text); });
}

bool FieldLink::commit()
{
    if (!m_pending)
        return true;
    // The committer's result is returned as is, and pending is left for it to clear.
    if (m_committer)
        return m_committer();
    // With no committer, a pending change is simply dropped.
    m_pending = false;
    return true;
}

bool FieldLink::updateRecord(TableCursor *cursor)
{
    const auto it = registry().constFind(cursor);
    if (it == registry().constEnd())
        return true;
    // The list is copied because a commit may change it.
    const QList<FieldLink *> links = *it;   // a commit may change the list
    for (FieldLink *link : links)
        if (!link->commit())
            return false;
    return true;
}

void FieldLink::onScrolled()
{
    if (m_writing)
        return;
    m_pending = false;   // the row in hand changed: what was typed belonged to the old one
    emit dataChanged();
}

void FieldLink::onStateChanged()
{
    // A pending link is not redrawn, so its unwritten text is not overwritten when the state
    // changes.
    if (m_writing || m_pending)
        return;
    emit dataChanged();
}

void FieldLink::onFieldChanged(int column)
{
    if (m_writing || column != m_column)
        return;
    m_pending = false;   // code set the value: it wins over an unwritten change
    emit dataChanged();
}

void setHelpText(QWidget *control, const QString &text)
{
    control->setProperty(HelpProperty, text);
}

QString helpTextOf(QWidget *widget)
{
    // The walk checks the widget and its ancestors up to and including the first window.
    for (QWidget *w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        const QVariant v = w->property(HelpProperty);
        if (v.isValid())
            return v.toString();
    }
    return QString();
}

QString displayTextOf(const FieldDef &def, const QVariant &v) { return displayText(def, v); }

QString moneyText(double amount)
{
    // A fixed US English format is used whatever the system locale; the sign is put before the
    // dollar sign, so -1234.5 gives "-$1,234.50".
    const QString digits = QLocale(QLocale::English, QLocale::UnitedStates).toString(std::abs(amount), 'f', 2);
    return (amount < 0 ? QStringLiteral("-$") : QStringLiteral("$")) + digits;
}

} // namespace tamsel
