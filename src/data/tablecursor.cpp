/*
 * Gives each table of the store a cursor that holds one row at a time, with typed field access,
 * paging in index order, key search, guarded writes and master/detail filtering. Field is a handle
 * of a cursor and a column: it reads through rawValue, which fetches pictures and memos only when
 * first asked, and it writes through setRawValue, which works only in Edit or Insert. Moving reads
 * pages of light rows with keyset queries on the index key and the row id, and keeps the rows
 * ahead and behind, so steps within a page need no query. edit(), insert(), post(), cancel() and
 * remove() take the state from Browse to Edit or Insert and back. Post and remove write only where
 * the row is still as it was read, and a snapshot taken before each change lets a failed enclosing
 * write or a UnitOfWork put the cursor back.
 */
#include "data/tablecursor.h"
#include "app/filesafety.h"
#include "app/helpers.h"
#include <QFile>
#include <QPointer>
#include <algorithm>
#include <QRegularExpression>
#include <QSqlError>
#include <cmath>

namespace tamsel {

namespace {

// Rows read per page. First, last and key searches read one row more, so the row landed on is
// followed by a full page of read-ahead.
constexpr int PageRows = 64;

// The SQL operator that compares a column with a bound value so that NULL matches NULL. rowAsRead
// uses it to check every field of the row as read, empty ones included.
QString nullSafeEquals(Backend b) { return b == Backend::PostgreSQL ? " IS NOT DISTINCT FROM " : " IS "; }

// An invalid QVariant and a valid one holding null both count as empty throughout the cursor, so
// no caller has to tell the two apart.
bool isNullish(const QVariant &v) { return !v.isValid() || v.isNull(); }

} // namespace

// Reads a stored flag of any type. Empty gives false. Text or bytes give true for "True" in any
// case or for a number other than zero, so "1" and "-2.5" are true while "yes" and "False" are
// false. Any other type is true when it converts to a nonzero number.
bool storedBoolean(const QVariant &v)
{
    if (isNullish(v))
        return false;
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
        const QString t = v.toString().trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        bool ok = false;
        const double x = t.toDouble(&ok);
        return ok && x != 0.0;
    }
    return v.toDouble() != 0.0;
}

// ====================================================================== Field

const FieldDef &Field::def() const { return m_cursor->def().fields[size_t(m_column)]; }

// Goes through the cursor on every call, so a Field stays usable across moves and always shows the
// row in hand. Reading a picture or memo column this way first queries the heavy fields of that
// row.
QVariant Field::value() const { return m_cursor->rawValue(m_column); }

bool Field::isNull() const { return isNullish(value()); }

// Builds the text shown for a stored value of the given field definition. An empty value shows as
// empty text for every type.
QString displayText(const FieldDef &def, const QVariant &v)
{
    if (isNullish(v))
        return QString();
    switch (def.type) {
    case FieldType::Date:
        return DateTextFromIso(v.toString());   // text that is no stored date shows as it is
    case FieldType::DateTime:
        return DateTimeTextFromIso(v.toString());
    case FieldType::Boolean:
        return storedBoolean(v) ? QStringLiteral("True") : QStringLiteral("False");
    // Numbers already stored as text show exactly as stored. Other numbers print with 15
    // significant digits, so a sum stored as 0.30000000000000004 shows as 0.3.
    case FieldType::Float:
    case FieldType::Currency:
        if (v.typeId() == QMetaType::QString)
            return v.toString();
        return QString::number(v.toDouble(), 'g', 15);
    // A picture shows only as a marker, never as its bytes. A non-null but empty picture shows as
    // blank.
    case FieldType::Image:
        return v.toByteArray().isEmpty() ? QString() : QStringLiteral("(Picture)");
    default:
        return v.toString();
    }
}

QString Field::asString() const { return displayText(def(), value()); }

qint64 Field::asInteger() const
{
    const QVariant v = value();
    if (isNullish(v))
        return 0;
    if (v.typeId() == QMetaType::QString)
        return WholeFromText(v.toString().trimmed());
    return v.toLongLong();
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (isNullish(v))
        return 0.0;
    if (v.typeId() == QMetaType::QString)
        return NumberFromText(v.toString().trimmed());
    return v.toDouble();
}

// Rounds to four decimal places. For example, 1.23456 scales to 12345.6, rounds to 12346 and comes
// back as 1.2346. setAsMoney applies the same rounding on the way in.
double Field::asMoney() const { return std::round(asFloat() * 10000.0) / 10000.0; }

bool Field::asBool() const { return storedBoolean(value()); }

QDate Field::asDate() const
{
    const QVariant v = value();
    if (isNullish(v))
        return QDate();
    // Only the first ten characters are read as an ISO date, so a stored date-time text also
    // yields its day. Text that is not an ISO date gives an invalid QDate.
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

QStringList Field::memoLines() const
{
    const QString s = value().toString();
    if (s.isEmpty())
        return {};
    // The CR LF alternative comes first, so that pair splits once instead of leaving an empty line
    // between. An empty memo gives no lines at all rather than one empty line.
    static const QRegularExpression breaks("\r\n|\n|\r");
    return s.split(breaks);
}

QByteArray Field::asBytes() const { return value().toByteArray(); }

void Field::setValue(const QVariant &v) { m_cursor->setRawValue(m_column, v); }

// Parses typed text into the field's type and stores it, throwing FieldValueError with the field's
// name when the text does not fit. Blank text clears the field for every type except Text and
// Memo, which store it as empty text, and Image, which refuses any text.
void Field::setAsString(const QString &text)
{
    const FieldDef &d = def();
    const auto what = [&d](const QString &typed, const char *kind) {
        return FieldValueError(QString("\"%1\" is not a valid %2 for the field ").arg(typed, kind), d.name, ".");
    };
    switch (d.type) {
    case FieldType::Date: {
        // Text that reads as the date style's blank date is treated like blank text and clears the
        // field instead of being stored as a date.
        if (text.trimmed().isEmpty() || ReadDateText(text) == dateStyle().blankDate()) {
            clear();
            return;
        }
        const QDate date = DateFromText(text);
        if (!date.isValid())
            throw what(text, "date");
        setAsDate(date);
        return;
    }
    case FieldType::DateTime: {
        // A date as typed (or stored), then the time of day when there is one.
        const QString t = text.trimmed();
        if (t.isEmpty()) {
            clear();
            return;
        }
        // Everything up to the first space is the day and the rest is the clock. The day is tried
        // as ISO first, then with DateFromText. The clock is accepted only as HH:mm:ss, and a day
        // without a clock is stored as the ISO day alone.
        const QString day = t.section(QLatin1Char(' '), 0, 0);
        const QString clock = t.section(QLatin1Char(' '), 1).trimmed();
        QDate date = QDate::fromString(day, Qt::ISODate);
        if (!date.isValid())
            date = DateFromText(day);
        const QTime time = clock.isEmpty() ? QTime() : QTime::fromString(clock, "HH:mm:ss");
        if (!date.isValid() || (!clock.isEmpty() && !time.isValid()))
            throw what(text, "date and time");
        setValue(date.toString(Qt::ISODate) + (clock.isEmpty() ? QString() : " " + time.toString("HH:mm:ss")));
        return;
    }
    case FieldType::Time: {
        if (text.trimmed().isEmpty()) {
            clear();
            return;
        }
        // Accepts the full HH:mm:ss form or the short H:mm form. Either is stored as HH:mm:ss, so
        // "9:05" becomes "09:05:00".
        QTime t = QTime::fromString(text.trimmed(), "HH:mm:ss");
        if (!t.isValid())
            t = QTime::fromString(text.trimmed(), "H:mm");
        if (!t.isValid())
            throw what(text, "time");
        setValue(t.toString("HH:mm:ss"));
        return;
    }
    // Only "True" and "False", in any case, are taken. Digits such as "1" are refused here even
    // though storedBoolean reads them as flags.
    case FieldType::Boolean:
        if (text.trimmed().isEmpty())
            clear();
        else if (text.trimmed().compare("True", Qt::CaseInsensitive) == 0)
            setAsBool(true);
        else if (text.trimmed().compare("False", Qt::CaseInsensitive) == 0)
            setAsBool(false);
        else
            throw what(text, "boolean value (True or False)");
        return;
    case FieldType::Integer:
    case FieldType::AutoInc: {
        if (text.trimmed().isEmpty()) {
            clear();
            return;
        }
        bool ok = false;
        // toLongLong takes only whole digits with an optional sign, so "12.0" or "1,000" is
        // refused rather than rounded or split.
        const qint64 n = text.trimmed().toLongLong(&ok);
        if (!ok)
            throw what(text, "whole number");
        setAsInteger(n);
        return;
    }
    case FieldType::Float:
    case FieldType::Currency: {
        if (text.trimmed().isEmpty()) {
            clear();
            return;
        }
        bool ok = false;
        QString t = text.trimmed();
        // A bare leading or trailing point is filled in or dropped before parsing: ".5" becomes
        // "0.5", "-.5" becomes "-0.5" and "5." becomes "5".
        if (t.startsWith('.'))
            t.prepend('0');
        else if (t.startsWith("-."))
            t.insert(1, '0');
        if (t.endsWith('.'))
            t.chop(1);
        const double x = t.toDouble(&ok);
        // Infinity and NaN can parse but are refused, so only finite numbers are stored. A
        // Currency value is then rounded to four decimals by setAsMoney.
        if (!ok || !std::isfinite(x))
            throw what(text, "number");
        d.type == FieldType::Currency ? setAsMoney(x) : setAsFloat(x);
        return;
    }
    case FieldType::Text:
        // The width limit counts the QString's UTF-16 units of the text as given, spaces included.
        // A null QString is stored as empty text rather than NULL, here and for Memo.
        if (text.size() > d.width)
            throw FieldValueError("The field ", d.name, QString(" holds at most %1 characters.").arg(d.width));
        setValue(text.isNull() ? QString("") : text);
        return;
    case FieldType::Memo:
        setValue(text.isNull() ? QString("") : text);
        return;
    case FieldType::Image:
        throw CursorError(QString("The picture field %1 cannot be set from a text.").arg(d.name));
    }
}

void Field::setAsInteger(qint64 v) { setValue(QVariant::fromValue<qlonglong>(v)); }
void Field::setAsFloat(double v) { setValue(v); }
void Field::setAsMoney(double v) { setValue(std::round(v * 10000.0) / 10000.0); }
// Flags are stored as the integers 1 and 0, which storedBoolean reads back as true and false. An
// invalid date clears the field.
void Field::setAsBool(bool v) { setValue(QVariant::fromValue<qlonglong>(v ? 1 : 0)); }
void Field::setAsDate(const QDate &d) { setValue(d.isValid() ? d.toString(Qt::ISODate) : QVariant()); }
void Field::clear() { setValue(QVariant()); }

void Field::loadFromFile(const QString &path)
{
    // Refuses any path for which guardedfiles::inUse reports a reason, and quotes that reason in
    // the error, before the file is opened. The whole file then becomes the field's bytes, which
    // throws unless the cursor is editing.
    const QString inUse = guardedfiles::inUse(path);
    if (!inUse.isEmpty())
        throw CursorError(QString("Will not use \"%1\" as a picture: %2").arg(path, inUse));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw CursorError(QString("Cannot read the picture \"%1\": %2").arg(path, f.errorString()));
    setValue(f.readAll());
}

// ====================================================================== TableCursor

TableCursor::TableCursor(Database &db, const QString &table, const QString &index, QObject *parent)
    : QObject(parent), m_db(db), m_def(findTable(table))
{
    // findTable gives no definition for an unknown name. The split that follows keeps column order
    // in both the heavy list (Image and Memo) and the light list, and it decides which columns
    // page reads leave out.
    if (!m_def)
        throw CursorError(QString("There is no table named \"%1\".").arg(table));
    for (int i = 0; i < fieldCount(); ++i)
        (isHeavy(i) ? m_heavy : m_light) << i;
    // The cursor is still inactive here, so setIndex only records the index and its key column.
    setIndex(index);
}

// Pictures and memos are heavy: page reads never fetch them, and loadHeavy reads them for the row
// in hand on demand.
bool TableCursor::isHeavy(int column) const
{
    const FieldType t = m_def->fields[size_t(column)].type;
    return t == FieldType::Image || t == FieldType::Memo;
}

// These three messages are thrown by post and remove; which one is chosen depends on whether the
// stored row was found changed or missing.
QString TableCursor::changedByAnotherText()
{
    return "Another user changed this record after you started editing it, so your changes were not saved. "
           "The record now shows their changes with yours on top: post it to save your changes over theirs, "
           "or cancel to see the record as it is now.";
}

QString TableCursor::deletedByAnotherText()
{
    return "Another user deleted this record after you started editing it, so your changes were not saved. "
           "Cancel to go on from the record that now stands in its place.";
}

QString TableCursor::deleteRefusedText()
{
    return "Another user changed this record after you read it, so it was not deleted. It now shows as it is "
           "stored: delete it again if it should still go.";
}

TableCursor::~TableCursor() = default;

void TableCursor::requireOpen() const
{
    if (m_state == State::Inactive)
        throw CursorError(QString("The table %1 is not open.").arg(m_def->name));
}

void TableCursor::requireEditing() const
{
    if (m_state != State::Edit && m_state != State::Insert)
        throw CursorError(QString("The table %1 is not in edit or insert mode.").arg(m_def->name));
}

int TableCursor::columnOf(const QString &name) const { return m_def->fieldIndex(name); }

// Returns a handle bound to this cursor. An unknown name throws instead of giving a handle with
// column -1.
Field TableCursor::field(const QString &name)
{
    const int c = columnOf(name);
    if (c < 0)
        throw CursorError(QString("The table %1 has no field named \"%2\".").arg(m_def->name, name));
    return Field(this, c);
}

// A column outside the row gives an invalid QVariant. Reading any heavy column first loads every
// heavy column of the row.
QVariant TableCursor::rawValue(int column) const
{
    if (column < 0 || column >= m_values.size())
        return QVariant();
    if (!m_heavyLoaded && isHeavy(column))
        loadHeavy();
    return m_values[column];
}

// The pictures and memos of the row in hand, read when first asked for.
void TableCursor::loadHeavy() const
{
    if (m_heavyLoaded)
        return;
    // The flag is set first, so with no row or no heavy fields they count as loaded without a
    // query.
    m_heavyLoaded = true;
    if (!m_hasRow || m_heavy.isEmpty())
        return;
    QStringList cols;
    for (int c : m_heavy)
        cols << m_db.quoted(m_def->fields[size_t(c)].name);
    QString sql = "SELECT " + cols.join(", ");
    // When the backend has a digest expression for the heavy columns, it is read with them so that
    // rowAsRead can check them when the row is written.
    const QString digest = m_db.rowDigestSql(cols);
    if (!digest.isEmpty())
        sql += ", " + digest;
    sql += " FROM " + m_db.quoted(m_def->name) + " WHERE " + m_db.rowIdColumn(*m_def) + " = ?";
    QSqlQuery q = m_db.exec(sql, {m_rowId});
    if (q.next()) {
        // Each value goes into both the current and the original row, so a lazy read never makes
        // the row look modified.
        for (int i = 0; i < m_heavy.size(); ++i) {
            m_values[m_heavy[i]] = q.value(i);
            m_original[m_heavy[i]] = q.value(i);
        }
        if (!digest.isEmpty())
            m_heavyDigest = q.value(m_heavy.size()).toLongLong();
    }
    q.finish();
}

void TableCursor::setRawValue(int column, const QVariant &v)
{
    requireEditing();
    if (column < 0 || column >= m_values.size())
        throw CursorError(QString("The table %1 has no field number %2.").arg(m_def->name).arg(column + 1));
    // Fields the database numbers itself are refused even in Insert. post() leaves them out so the
    // database assigns them.
    if (m_def->fields[size_t(column)].type == FieldType::AutoInc)
        throw CursorError(QString("The field %1 is numbered by the database and cannot be changed.")
                              .arg(m_def->fields[size_t(column)].name));
    m_values[column] = v;
    emit fieldChanged(column);
}

bool TableCursor::isModified() const
{
    // A new row counts as changed once a value differs from what insert() gave it (its link
    // to the master's row in hand): a row nobody wrote into is dropped, never posted.
    if (m_state != State::Edit && m_state != State::Insert)
        return false;
    for (int i = 0; i < m_values.size(); ++i)
        if (!sameValue(i, m_values[i], m_original[i]))
            return true;
    return false;
}

// Two empty values are equal whatever their types, and an empty and a non-empty value never are.
// Otherwise QVariant equality decides.
bool TableCursor::sameValue(int, const QVariant &a, const QVariant &b) const
{
    return isNullish(a) == isNullish(b) && (isNullish(a) || a == b);
}

// ---------------------------------------------------------------- index and SQL

void TableCursor::setIndex(const QString &name)
{
    const IndexDef *ix = nullptr;
    // An empty name selects stored order with no index.
    if (!name.isEmpty()) {
        ix = m_def->index(name);
        if (!ix)
            throw CursorError(QString("The table %1 has no index named \"%2\".").arg(m_def->name, name));
    }
    m_index = ix;
    m_keyColumn = -1;
    // The index key is used for paging only when its field exists and is not the AutoInc field.
    // Otherwise m_keyColumn stays -1, and fetch and recNo page and count by row id alone.
    if (ix && !ix->keyField.isEmpty()) {
        const int c = m_def->fieldIndex(ix->keyField);
        if (c >= 0 && m_def->fields[size_t(c)].type != FieldType::AutoInc)
            m_keyColumn = c;
    }
    // On an open cursor, a pending edit is posted or dropped first. The cursor then tries to stay
    // on the same row in the new order and falls back to the first row.
    if (isOpen()) {
        checkBrowse();
        if (!m_hasRow || !gotoRowId(m_rowId))
            first();
    }
}

QString TableCursor::indexName() const { return m_index ? m_index->name : QString(); }

// The row number, the digest of the light fields (when asked), then the given fields.
QString TableCursor::selectList(const QVector<int> &columns, bool withDigest) const
{
    QStringList cols;
    cols << m_db.rowIdColumn(*m_def);
    // The light digest is selected only on SQLite, and readRow skips it under the same test, so
    // the two functions must keep the same column order.
    if (withDigest && m_db.backend() == Backend::SQLite) {
        QStringList light;
        for (int c : m_light)
            light << m_db.quoted(m_def->fields[size_t(c)].name);
        cols << m_db.rowDigestSql(light);
    }
    for (int c : columns)
        cols << m_db.quoted(m_def->fields[size_t(c)].name);
    return cols.join(", ");
}

// The fields a read of the view fetches: the given ones with the key, or every light field.
QVector<int> TableCursor::readColumns(const QVector<int> &columns) const
{
    if (columns.isEmpty())
        return m_light;
    QVector<int> out = columns;
    // The key column is added because fetch pages from a row's key, and a row read without it
    // would page as if its key were empty. For example, columns {3, 1, 3} with key 2 become {1, 2,
    // 3}.
    if (m_keyColumn >= 0 && !out.contains(m_keyColumn))
        out << m_keyColumn;
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

QString TableCursor::keyColumnSql() const
{
    return m_keyColumn < 0 ? QString() : m_db.indexKeySql(*m_def, indexName());
}

QString TableCursor::orderBy(Dir dir) const
{
    return m_db.indexOrderSql(*m_def, m_keyColumn < 0 ? QString() : indexName(), dir == Dir::Backward);
}

// Appends its own bind to binds, so callers call it before adding the binds of later conditions
// and the positional placeholders line up.
QString TableCursor::filterSql(QVariantList &binds) const
{
    if (!m_filterActive)
        return QString();
    if (isNullish(m_filterValue))
        return "1=0";   // a detail of a master with no row shows nothing
    binds << m_filterValue;
    return m_db.quoted(m_def->fields[size_t(m_filterColumn)].name) + " = ?";
}

QVariant TableCursor::keyOf(const Row &row) const
{
    return m_keyColumn < 0 ? QVariant() : row.values[m_keyColumn];
}

// The row id sits at position 0, the light digest at 1 when selected, then the values in the order
// of columns. Fields not in the list stay invalid QVariants in the row.
TableCursor::Row TableCursor::readRow(const QSqlQuery &q, const QVector<int> &columns, bool withDigest) const
{
    Row r;
    r.rowId = q.value(0).toLongLong();
    int at = 1;
    if (withDigest && m_db.backend() == Backend::SQLite)
        r.digest = q.value(at++).toLongLong();
    r.values.resize(fieldCount());
    for (int c : columns)
        r.values[c] = q.value(at++);
    return r;
}

// The whole row as stored now, with the digests of its light and heavy fields.
bool TableCursor::readRowNow(qint64 rowId, Row &row, qint64 &heavyDigest) const
{
    QVector<int> all;
    for (int i = 0; i < fieldCount(); ++i)
        all << i;
    // Reads every field, heavy ones included, and applies no filter, unlike readRowAndLand, so a
    // row that has left the view is still found.
    QString sql = "SELECT " + selectList(all, true);
    QStringList heavy;
    for (int c : m_heavy)
        heavy << m_db.quoted(m_def->fields[size_t(c)].name);
    const QString hd = m_db.rowDigestSql(heavy);
    if (!hd.isEmpty())
        sql += ", " + hd;
    sql += " FROM " + m_db.quoted(m_def->name) + " WHERE " + m_db.rowIdColumn(*m_def) + " = ?";
    QSqlQuery q = m_db.exec(sql, {rowId});
    if (!q.next())
        return false;
    row = readRow(q, all, true);
    // The heavy digest follows the row id, the light digest and every value. With two fields on
    // SQLite, that is row id, digest, two values, then the heavy digest at index 4, which is
    // fieldCount() + 2.
    heavyDigest = hd.isEmpty() ? 0 : q.value(fieldCount() + 2).toLongLong();
    q.finish();
    return true;
}

// Rows in index order after (Forward) or before (Backward) the row `from` (or from a bare key
// value), excluding or including it.  With neither, from the start or the end of the view.
std::vector<TableCursor::Row> TableCursor::fetch(Dir dir, const Row *from, bool inclusive, int limit,
                                                 const QVariant *fromKey, qint64 offset,
                                                 const QVector<int> &columns) const
{
    const QVector<int> cols = readColumns(columns);
    // The light digest comes only with the default column list, whose rows hold every light value.
    const bool withDigest = columns.isEmpty();
    QVariantList binds;
    QStringList where;
    const QString filter = filterSql(binds);
    if (!filter.isEmpty())
        where << filter;

    const QString rid = m_db.rowIdColumn(*m_def);
    const QString k = keyColumnSql();
    const QString gt = dir == Dir::Forward ? (inclusive ? ">=" : ">") : (inclusive ? "<=" : "<");
    // A key search always compares inclusively, whatever inclusive says. An empty key adds no
    // condition, so the search starts at the first row of the view.
    if (fromKey) {
        // Nearest key: the first row whose key is equal to or after the value.
        if (m_keyColumn < 0) {
            where << rid + " >= ?";
            binds << *fromKey;
        } else if (!isNullish(*fromKey)) {
            where << k + " >= ?";
            binds << *fromKey;
        }
    } else if (from) {
        if (m_keyColumn < 0) {
            where << rid + " " + gt + " ?";
            binds << from->rowId;
        } else {
            const QVariant kv = keyOf(*from);
            // From a NULL key, Forward takes the later NULL-key rows by row id and then every
            // non-NULL key, while Backward stays among the NULL-key rows with smaller row ids.
            if (isNullish(kv)) {
                // NULL keys come first in index order.
                if (dir == Dir::Forward) {
                    where << "((" + k + " IS NULL AND " + rid + " " + gt + " ?) OR " + k + " IS NOT NULL)";
                    binds << from->rowId;
                } else {
                    where << "(" + k + " IS NULL AND " + rid + " " + gt + " ?)";
                    binds << from->rowId;
                }
            } else {
                // The row id breaks ties between equal keys, so rows sharing a key are neither
                // skipped nor repeated across pages. For example, after ("A", 5), Forward gives
                // ("A", 7) before ("B", 2).
                QString cond = "(" + k + ", " + rid + ") " + gt + " (?, ?)";
                binds << kv << from->rowId;
                // Backward must also reach the NULL-key rows, which lie before every non-NULL key.
                if (dir == Dir::Backward)
                    cond = "(" + cond + " OR " + k + " IS NULL)";
                where << cond;
            }
        }
    }

    QString sql = "SELECT " + selectList(cols, withDigest) + " FROM " + m_db.quoted(m_def->name);
    if (!where.isEmpty())
        sql += " WHERE " + where.join(" AND ");
    // The Backward flag asks for the reversed order, so LIMIT keeps the rows nearest the starting
    // point. OFFSET is added only for a positive offset, which only readAt passes.
    sql += orderBy(dir) + QString(" LIMIT %1").arg(limit);
    if (offset > 0)
        sql += QString(" OFFSET %1").arg(offset);

    QSqlQuery q = m_db.exec(sql, binds);
    std::vector<Row> rows;
    rows.reserve(size_t(limit));
    while (q.next())
        rows.push_back(readRow(q, cols, withDigest));
    q.finish();   // no statement stays open: other copies' checkpoints are never held up
    return rows;
}

// readAfter and readBefore read pages for lists without moving the cursor. A null row starts from
// the beginning or the end of the view, as fetch does.
std::vector<TableCursor::ViewRow> TableCursor::readAfter(const ViewRow *row, int count, const QVector<int> &columns) const
{
    requireOpen();
    return fetch(Dir::Forward, row, false, count, nullptr, 0, columns);
}

std::vector<TableCursor::ViewRow> TableCursor::readBefore(const ViewRow *row, int count, const QVector<int> &columns) const
{
    requireOpen();
    return fetch(Dir::Backward, row, false, count, nullptr, 0, columns);
}

// Skips offset rows from the first row, or from the last row when fromEnd is set, in which case
// the rows come last first.
std::vector<TableCursor::ViewRow> TableCursor::readAt(qint64 offset, int count, bool fromEnd,
                                                      const QVector<int> &columns) const
{
    requireOpen();
    return fetch(fromEnd ? Dir::Backward : Dir::Forward, nullptr, false, count, nullptr, offset, columns);
}

// The view's filter always limits the count. The extra condition and its binds come after the
// filter's bind, so the placeholders line up.
qint64 TableCursor::countWhere(const QString &extra, const QVariantList &extraBinds)
{
    QVariantList binds;
    QStringList where;
    const QString filter = filterSql(binds);
    if (!filter.isEmpty())
        where << filter;
    if (!extra.isEmpty()) {
        where << extra;
        binds << extraBinds;
    }
    QString sql = "SELECT COUNT(*) FROM " + m_db.quoted(m_def->name);
    if (!where.isEmpty())
        sql += " WHERE " + where.join(" AND ");
    QSqlQuery q = m_db.exec(sql, binds);
    const qint64 n = q.next() ? q.value(0).toLongLong() : 0;
    q.finish();
    return n;
}

// ---------------------------------------------------------------- position

void TableCursor::setCurrent(const Row &row)
{
    m_hasRow = true;
    m_rowId = row.rowId;
    m_values = row.values;
    // Heavy values of the new row are blank until loadHeavy is asked for them. The row as read
    // starts equal to the values, and heavy fields count as loaded at once only in tables that
    // have none.
    for (int c : m_heavy)
        m_values[c] = QVariant();
    m_original = m_values;
    m_digest = row.digest;
    m_heavyDigest = 0;
    m_heavyLoaded = m_heavy.isEmpty();
    m_rowGone = false;
}

// Leaves an empty view: no row, all values null, no read-ahead, both ends reached and record
// number 0. The cached count is left for callers to set.
void TableCursor::clearCurrent()
{
    m_hasRow = false;
    m_rowId = 0;
    m_values = QVector<QVariant>(fieldCount());
    m_original = m_values;
    m_digest = m_heavyDigest = 0;
    m_heavyLoaded = true;
    m_rowGone = false;
    m_window.clear();
    m_behind.clear();
    m_bof = m_eof = true;
    m_recNo = 0;
}

// -1 marks the count as unknown, so recordCount counts again on its next call.
void TableCursor::invalidateCounts()
{
    m_count = -1;
}

void TableCursor::notifyScrolled()
{
    // While controls are disabled, the signal is held back, and enableControls sends it once when
    // the last disable is undone.
    if (m_disableCount > 0) {
        m_pendingScroll = true;
        return;
    }
    emit scrolled();
}

void TableCursor::open()
{
    if (isOpen())
        return;
    m_state = State::Browse;
    clearCurrent();
    // A detail opened while its master has no row, or while the master is inserting, gets a null
    // filter value, which shows no rows.
    if (m_master)
        m_filterValue = (m_master->isOpen() && !m_master->isEmpty() && m_master->state() != State::Insert)
                            ? m_master->rawValue(m_masterColumn)
                            : QVariant();
    first();
    emit stateChanged();
}

void TableCursor::close()
{
    // A pending edit or insert is dropped, not posted.
    if (!isOpen())
        return;
    if (m_state != State::Browse)
        cancel();
    m_state = State::Inactive;
    clearCurrent();
    m_count = -1;
    emit stateChanged();
}

// The row in hand becomes rows[0]; the rows after it in that direction are kept as read
// ahead, and nothing is kept from the other side.
void TableCursor::landOn(const std::vector<Row> &rows, Dir dir)
{
    setCurrent(rows.front());
    // Going Forward, m_window holds the rows after the row in hand and m_behind the rows before
    // it; Backward swaps the roles. The other side is cleared because its rows were read around an
    // earlier position.
    std::vector<Row> &ahead = dir == Dir::Forward ? m_window : m_behind;
    std::vector<Row> &other = dir == Dir::Forward ? m_behind : m_window;
    ahead.assign(rows.begin() + 1, rows.end());
    other.clear();
    m_bof = m_eof = false;
}

// The first row (Forward) or the last (Backward) of the view.
void TableCursor::goToEnd(Dir dir)
{
    requireOpen();
    checkBrowse();
    invalidateCounts();   // other copies may have added or removed rows
    // Reads one row more than a page, so the first row is landed on and PageRows rows remain as
    // read-ahead.
    const std::vector<Row> rows = fetch(dir, nullptr, false, PageRows + 1);
    if (rows.empty()) {
        clearCurrent();
        m_count = 0;
    } else {
        landOn(rows, dir);
        if (dir == Dir::Forward) {
            m_bof = true;
            m_recNo = 1;
        } else {
            m_eof = true;
            m_recNo = -1;   // counted when asked
        }
    }
    notifyScrolled();
}

void TableCursor::first() { goToEnd(Dir::Forward); }
void TableCursor::last() { goToEnd(Dir::Backward); }

// One row on in index order (Forward) or back (Backward): from the rows already read
// when there are some, else from the next page.
void TableCursor::step(Dir dir)
{
    requireOpen();
    checkBrowse();
    const bool forward = dir == Dir::Forward;
    std::vector<Row> &ahead = forward ? m_window : m_behind;
    std::vector<Row> &passed = forward ? m_behind : m_window;
    bool &atEnd = forward ? m_eof : m_bof;
    // With no row in hand, both directions just report the end.
    if (!m_hasRow) {
        atEnd = true;
        return;
    }
    if (ahead.empty()) {
        // The next page is read from the row in hand's values as read, the same values its key
        // came from.
        const Row cur{m_rowId, m_original, m_digest};
        ahead = fetch(dir, &cur, false, PageRows);
    }
    if (ahead.empty()) {
        atEnd = true;
        return;
    }
    // The row left behind goes to the front of the other list, so stepping back needs no query.
    // That list keeps at most PageRows rows and drops the farthest one.
    passed.insert(passed.begin(), Row{m_rowId, m_original, m_digest});
    if (passed.size() > size_t(PageRows))
        passed.pop_back();
    setCurrent(ahead.front());
    ahead.erase(ahead.begin());
    m_bof = m_eof = false;
    // A known record number follows the step and never drops below 1. An unknown one (-1) stays
    // unknown until recNo() counts it.
    if (forward && m_recNo > 0)
        ++m_recNo;
    else if (!forward && m_recNo > 1)
        --m_recNo;
    notifyScrolled();
}

void TableCursor::next() { step(Dir::Forward); }
void TableCursor::prior() { step(Dir::Backward); }

// Steps one row at a time with scroll signals held back, so watchers see a single scroll at the
// end, and returns the signed number of rows moved. For example, moveBy(5) with two rows after the
// current one makes two steps, the third step sets eof and is not counted, and the call returns 2.
qint64 TableCursor::moveBy(qint64 distance)
{
    qint64 moved = 0;
    const bool wasDisabled = controlsDisabled();
    disableControls();
    for (; distance > 0 && !m_eof; --distance) {
        next();
        if (!m_eof)
            ++moved;
    }
    for (; distance < 0 && !m_bof; ++distance) {
        prior();
        if (!m_bof)
            --moved;
    }
    enableControls();
    Q_UNUSED(wasDisabled);
    return moved;
}

// The count is cached until something invalidates it. A row being inserted counts as one more even
// though it is not stored yet.
qint64 TableCursor::recordCount()
{
    requireOpen();
    if (m_count < 0)
        m_count = countWhere(QString(), {});
    return m_count + (m_state == State::Insert ? 1 : 0);
}

qint64 TableCursor::recNo()
{
    requireOpen();
    if (!m_hasRow)
        return 0;
    // Counts the rows of the view that come before the row in hand. For example, with keys NULL,
    // NULL, "A", "B" and the cursor on "B", the condition takes both NULL-key rows and "A", giving
    // 3 + 1 = 4.
    if (m_recNo < 0) {
        const QString rid = m_db.rowIdColumn(*m_def);
        QVariantList binds;
        QString cond;
        if (m_keyColumn < 0) {
            cond = rid + " < ?";
            binds << m_rowId;
        } else {
            const QVariant kv = m_values[m_keyColumn];
            const QString k = keyColumnSql();
            if (isNullish(kv)) {
                cond = "(" + k + " IS NULL AND " + rid + " < ?)";
                binds << m_rowId;
            } else {
                cond = "((" + k + ", " + rid + ") < (?, ?) OR " + k + " IS NULL)";
                binds << kv << m_rowId;
            }
        }
        m_recNo = countWhere(cond, binds) + 1;
    }
    return m_recNo;
}

// Lands on the row only if it lies inside the view, since the filter applies. Otherwise it returns
// false and leaves the cursor where it was.
bool TableCursor::gotoRowId(qint64 rowId) { return readRowAndLand(rowId, false); }

// Allowed only inside a write. On PostgreSQL the row is read FOR UPDATE, so it stays locked for
// the rest of that write; other backends read it plainly.
bool TableCursor::gotoRowIdForUpdate(qint64 rowId)
{
    if (!m_db.inWrite())
        throw CursorError(QString("The table %1 can hold a row only inside a write.").arg(m_def->name));
    return readRowAndLand(rowId, true);
}

bool TableCursor::readRowAndLand(qint64 rowId, bool forUpdate)
{
    requireOpen();
    QVariantList binds;
    QStringList where;
    const QString filter = filterSql(binds);
    if (!filter.isEmpty())
        where << filter;
    where << m_db.rowIdColumn(*m_def) + " = ?";
    binds << rowId;
    const QVector<int> cols = readColumns({});
    const bool lock = forUpdate && m_db.backend() == Backend::PostgreSQL;
    QSqlQuery q = m_db.exec("SELECT " + selectList(cols, true) + " FROM " + m_db.quoted(m_def->name) + " WHERE "
                                + where.join(" AND ") + (lock ? " FOR UPDATE" : ""),
                            binds);
    if (!q.next())
        return false;
    Row row = readRow(q, cols, true);
    q.finish();
    setCurrent(row);
    // Neighbours are unknown after a jump, so both read-ahead lists are emptied and the record
    // number is left to be counted.
    m_window.clear();
    m_behind.clear();
    m_bof = m_eof = false;
    m_recNo = -1;
    notifyScrolled();
    return true;
}

// ---------------------------------------------------------------- key search

void TableCursor::setKey()
{
    // Starting a key search posts or drops any pending edit, and the key value starts empty.
    requireOpen();
    checkBrowse();
    m_keyMode = true;
    m_keyValue = QVariant();
}

void TableCursor::setKeyField(int position, const QVariant &value)
{
    if (!m_keyMode)
        setKey();
    // The position is 1-based, so position 2 names column 1. Only the index key is accepted, or
    // the AutoInc field in stored order. The value is converted to the field's stored form so the
    // SQL comparison matches: numbers through WholeFromText or NumberFromText, dates to ISO text,
    // anything else to text. Date text that DateFromText cannot read is kept as given.
    const int column = position - 1;
    const int keyColumn = m_keyColumn >= 0 ? m_keyColumn : (m_def->autoIncField());
    if (column != keyColumn)
        throw CursorError(QString("Column %1 of table %2 is not the key of its index %3.")
                              .arg(position)
                              .arg(m_def->name, indexName().isEmpty() ? QString("(stored order)") : indexName()));
    const FieldDef &fd = m_def->fields[size_t(column)];
    QVariant v = value;
    if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
        v = QVariant();   // an empty key lands on the first row
    if (!isNullish(v)) {
        switch (fd.type) {
        case FieldType::AutoInc:
        case FieldType::Integer:
            v = QVariant::fromValue<qlonglong>(v.typeId() == QMetaType::QString ? WholeFromText(v.toString().trimmed())
                                                                                 : v.toLongLong());
            break;
        case FieldType::Float:
        case FieldType::Currency:
            v = v.typeId() == QMetaType::QString ? NumberFromText(v.toString()) : v.toDouble();
            break;
        case FieldType::Date:
            if (v.typeId() == QMetaType::QDate)
                v = v.toDate().toString(Qt::ISODate);
            else if (DateFromText(v.toString()).isValid())
                v = DateFromText(v.toString()).toString(Qt::ISODate);
            break;
        default:
            v = v.toString();
        }
    }
    m_keyValue = v;
}

// Returns false, after landing on the last row, when every key is smaller than the one sought. An
// empty key lands on the first row and returns whether the view has any rows.
bool TableCursor::gotoNearest()
{
    requireOpen();
    m_keyMode = false;
    invalidateCounts();
    if (isNullish(m_keyValue)) {
        first();
        return m_hasRow;
    }
    std::vector<Row> rows = fetch(Dir::Forward, nullptr, true, PageRows + 1, &m_keyValue);
    if (rows.empty()) {
        last();
        return false;
    }
    landOn(rows, Dir::Forward);
    m_recNo = -1;
    notifyScrolled();
    return true;
}

bool TableCursor::findNearest(const QVariant &value)
{
    setKey();
    const int keyColumn = m_keyColumn >= 0 ? m_keyColumn : m_def->autoIncField();
    if (keyColumn < 0)
        throw CursorError(QString("The table %1 has no key to search in its stored order.").arg(m_def->name));
    setKeyField(keyColumn + 1, value);
    return gotoNearest();
}

// An exact match is judged on the text forms of the two keys, and in stored order the key is the
// row id itself. When the match fails, the cursor still stands on the nearest row. For example,
// searching for 42 among row ids 40 and 45 lands on 45, compares "45" with "42" and returns false.
bool TableCursor::findKey(const QVariant &value)
{
    if (!findNearest(value))
        return false;
    const int keyColumn = m_keyColumn >= 0 ? m_keyColumn : m_def->autoIncField();
    const QVariant got = keyColumn == m_def->autoIncField() && m_keyColumn < 0 ? QVariant(m_rowId) : m_values[keyColumn];
    return got.toString() == m_keyValue.toString();
}

// ---------------------------------------------------------------- changing rows

// Everything that makes up where the cursor stands, to put it back when a unit of work fails.
struct TableCursor::Snapshot {
    State state;
    bool hasRow;
    qint64 rowId;
    QVector<QVariant> values, original, savedValues;
    qint64 digest, heavyDigest;
    bool heavyLoaded, rowGone, savedHasRow;
    qint64 savedRowId;
    std::vector<Row> window, behind;
    bool bof, eof;
    qint64 recNo, count;
};

TableCursor::Snapshot TableCursor::snapshot() const
{
    return Snapshot{m_state,     m_hasRow,      m_rowId,   m_values,       m_original,  m_savedValues,
                    m_digest,    m_heavyDigest, m_heavyLoaded, m_rowGone,  m_savedHasRow, m_savedRowId,
                    m_window,    m_behind,      m_bof,     m_eof,          m_recNo,     m_count};
}

void TableCursor::restore(const Snapshot &s)
{
    // Everything is copied back, read-ahead included. All three signals then follow, so lists
    // re-read their rows and detail cursors follow through followMaster.
    m_state = s.state;
    m_hasRow = s.hasRow;
    m_rowId = s.rowId;
    m_values = s.values;
    m_original = s.original;
    m_savedValues = s.savedValues;
    m_digest = s.digest;
    m_heavyDigest = s.heavyDigest;
    m_heavyLoaded = s.heavyLoaded;
    m_rowGone = s.rowGone;
    m_savedHasRow = s.savedHasRow;
    m_savedRowId = s.savedRowId;
    m_window = s.window;
    m_behind = s.behind;
    m_bof = s.bof;
    m_eof = s.eof;
    m_recNo = s.recNo;
    m_count = s.count;
    emit stateChanged();
    emit posted();   // the view's rows are as they were: lists read them again
    notifyScrolled();
}

// A post or delete that was written inside an enclosing write: when that write fails, the
// store forgets the change and this cursor goes back to where it stood before it.
void TableCursor::joinEnclosingWrite(const Snapshot &before)
{
    // Outside an enclosing write, the write in post or remove has already ended, so nothing is
    // left to undo.
    if (!m_db.inWrite())
        return;
    // The QPointer makes the handler do nothing if the cursor was destroyed before the rollback
    // runs.
    QPointer<TableCursor> self(this);
    m_db.onRollback([self, before] {
        if (self)
            self->restore(before);
    });
}

// The row in hand, only as it was read: its row number and every value stored exactly as it
// was then (compared byte for byte, so a value the program cannot show exactly never makes
// the row look changed).
QString TableCursor::rowAsRead(QVariantList &binds) const
{
    QStringList checks;
    checks << m_db.rowIdColumn(*m_def) + " = ?";
    binds << m_rowId;
    // On SQLite, the check compares the light digest, and the heavy digest only once heavy fields
    // were read, with the digests read together with the row.
    if (m_db.backend() == Backend::SQLite) {
        QStringList light, heavy;
        for (int c : m_light)
            light << m_db.quoted(m_def->fields[size_t(c)].name);
        for (int c : m_heavy)
            heavy << m_db.quoted(m_def->fields[size_t(c)].name);
        checks << m_db.rowDigestSql(light) + " = ?";
        binds << m_digest;
        if (m_heavyLoaded && !heavy.isEmpty()) {
            checks << m_db.rowDigestSql(heavy) + " = ?";
            binds << m_heavyDigest;
        }
        return checks.join(" AND ");
    }
    // Other backends compare each field with the null-safe operator, skipping AutoInc fields and
    // heavy fields that were never read. The binds are appended after those the caller already
    // added, so the UPDATE's SET values come first.
    for (int i = 0; i < fieldCount(); ++i) {
        const FieldDef &fd = m_def->fields[size_t(i)];
        if (fd.type == FieldType::AutoInc || (isHeavy(i) && !m_heavyLoaded))
            continue;
        const QString col = m_db.quoted(fd.name);
        const QVariant &v = m_original[i];
        // A picture read as empty but not null is matched by its length instead of by a bound
        // value.
        if (fd.type == FieldType::Image && !isNullish(v) && v.toByteArray().isEmpty()) {
            checks << "(" + col + " IS NOT NULL AND octet_length(" + col + ") = 0)";
            continue;
        }
        checks << col + nullSafeEquals(m_db.backend()) + "?";
        binds << v;
    }
    return checks.join(" AND ");
}

// After a write that touched no row, tells a row that was changed, and so still exists, from one
// that was deleted.
bool TableCursor::rowExists() const
{
    QSqlQuery q = m_db.exec("SELECT 1 FROM " + m_db.quoted(m_def->name) + " WHERE " + m_db.rowIdColumn(*m_def) + " = ?",
                            {m_rowId});
    const bool exists = q.next();
    q.finish();
    return exists;
}

// After a refused post or delete: the row as another copy left it becomes the row as read.
// With keepEdit the user's own changes stay on top of it (fields the user did not touch
// take the stored values), so that posting again saves just those changes.
void TableCursor::adoptStoredRow(bool keepEdit)
{
    Row now;
    qint64 heavyDigest = 0;
    if (!readRowNow(m_rowId, now, heavyDigest)) {
        // If the row is gone by now, m_rowGone makes the next post throw the deleted message and
        // lets cancel move on to another row.
        m_rowGone = true;
        return;
    }
    if (keepEdit) {
        // For example, if the user changed Name and another copy changed Phone, the values keep
        // the user's Name and take the stored Phone, so posting again sets only Name.
        for (int i = 0; i < fieldCount(); ++i)
            if (sameValue(i, m_values[i], m_original[i]))
                m_values[i] = now.values[i];
    } else {
        m_values = now.values;
    }
    // The stored values become the row as read, so the next post's WHERE matches the row as it is
    // stored now.
    m_original = now.values;
    m_digest = now.digest;
    m_heavyDigest = heavyDigest;
    m_heavyLoaded = true;
    m_rowGone = false;
    notifyScrolled();
}

void TableCursor::checkBrowse()
{
    // Leaves Edit or Insert before any move: changed rows are posted and unchanged ones dropped,
    // so moving can throw the conflict errors of post().
    if (m_state == State::Edit || m_state == State::Insert) {
        if (isModified())
            post();
        else
            cancel();
    }
}

void TableCursor::edit()
{
    requireOpen();
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (!m_hasRow)
        throw CursorError(QString("There is no record in %1 to edit.").arg(m_def->name));
    if (m_db.isReadOnly())
        throw CursorError(QString("The database file \"%1\" is open read-only: records cannot be changed.")
                              .arg(m_db.path()));
    loadHeavy();   // the whole row is compared when it is posted
    // The values as read become the base that isModified and post compare against.
    m_original = m_values;
    m_state = State::Edit;
    emit stateChanged();
}

void TableCursor::insert()
{
    requireOpen();
    if (m_db.isReadOnly())
        throw CursorError(QString("The database file \"%1\" is open read-only: records cannot be added.")
                              .arg(m_db.path()));
    checkBrowse();
    loadHeavy();
    // The row in hand is kept so that cancel can return to it.
    m_savedHasRow = m_hasRow;
    m_savedRowId = m_rowId;
    m_savedValues = m_values;
    m_values = QVector<QVariant>(fieldCount());
    if (m_master && m_linkColumn >= 0)
        m_values[m_linkColumn] = m_filterValue;   // the detail's link to the master's row in hand
    m_original = m_values;                        // what isModified() compares a new row with
    m_state = State::Insert;
    emit stateChanged();
    notifyScrolled();
}

void TableCursor::post()
{
    requireOpen();
    if (m_state == State::Browse)
        return;
    const TableDef &t = *m_def;
    const QString table = m_db.quoted(t.name);
    const QString rid = m_db.rowIdColumn(t);
    // The snapshot is taken before any change, so a failed enclosing write returns the cursor to
    // Insert or Edit with the user's values.
    const Snapshot before = snapshot();

    if (m_state == State::Insert) {
        QStringList cols, marks;
        QVariantList binds;
        for (int i = 0; i < fieldCount(); ++i) {
            // AutoInc fields and empty values are left out so the database fills in its own
            // defaults. A row with nothing set is written with DEFAULT VALUES.
            if (t.fields[size_t(i)].type == FieldType::AutoInc || isNullish(m_values[i]))
                continue;
            cols << m_db.quoted(t.fields[size_t(i)].name);
            marks << "?";
            binds << m_values[i];
        }
        QString sql = cols.isEmpty() ? "INSERT INTO " + table + " DEFAULT VALUES"
                                     : "INSERT INTO " + table + " (" + cols.join(", ") + ") VALUES (" + marks.join(", ") + ")";
        // PostgreSQL returns the new row id from the statement itself; other backends give it
        // through lastInsertId.
        if (m_db.backend() == Backend::PostgreSQL)
            sql += " RETURNING " + rid;
        qint64 newId = 0;
        m_db.write([&] {
            QSqlQuery q = m_db.exec(sql, binds);
            if (m_db.backend() == Backend::PostgreSQL) {
                if (q.next())
                    newId = q.value(0).toLongLong();
            } else {
                newId = q.lastInsertId().toLongLong();
            }
        });
        m_state = State::Browse;
        m_savedValues.clear();
        invalidateCounts();
        emit stateChanged();
        if (!gotoRowId(newId)) {
            // The new row lies outside this view (its link was changed): stay on the first row.
            first();
        }
        joinEnclosingWrite(before);
        emit posted();
        return;
    }

    // Edit: write the changed fields, only where the row is still as it was read.
    if (m_rowGone)
        throw CursorError(deletedByAnotherText());
    QStringList sets;
    QVariantList binds;
    for (int i = 0; i < fieldCount(); ++i) {
        if (sameValue(i, m_values[i], m_original[i]))
            continue;
        sets << m_db.quoted(t.fields[size_t(i)].name) + " = ?";
        binds << m_values[i];
    }
    // With no field changed, the row returns to Browse without any write.
    if (sets.isEmpty()) {
        m_state = State::Browse;
        emit stateChanged();
        return;
    }
    // rowAsRead appends its binds after the SET values, matching the order of the placeholders.
    const QString sql = "UPDATE " + table + " SET " + sets.join(", ") + " WHERE " + rowAsRead(binds);
    enum class Refusal { None, Changed, Deleted } refusal = Refusal::None;
    try {
        // Anything other than exactly one affected row means the row is no longer as it was read.
        // The lambda records which case applies before throwing, and the catch below relies on
        // that record.
        m_db.write([&] {
            QSqlQuery q = m_db.exec(sql, binds);
            if (q.numRowsAffected() == 1)
                return;
            refusal = rowExists() ? Refusal::Changed : Refusal::Deleted;
            throw CursorError(refusal == Refusal::Changed ? changedByAnotherText() : deletedByAnotherText());
        });
    } catch (const CursorError &) {
        // For a changed row, the stored version is taken in under the user's edits and the cursor
        // stays in Edit. If the row vanished meanwhile, adoptStoredRow marks it gone and the
        // deleted message is thrown instead.
        if (refusal == Refusal::Changed) {
            adoptStoredRow(true);
            throw CursorError(m_rowGone ? deletedByAnotherText() : changedByAnotherText());
        }
        if (refusal == Refusal::Deleted) {
            m_rowGone = true;
            throw CursorError(deletedByAnotherText());
        }
        // A CursorError not caused by the refusal above passes through unchanged.
        throw;
    }
    m_state = State::Browse;
    emit stateChanged();
    const qint64 id = m_rowId;
    // Re-reading the row picks up its new digest and stored values. If the change took the row out
    // of the view, the cursor lands on the first row.
    if (!gotoRowId(id))
        first();
    joinEnclosingWrite(before);
    emit posted();
}

void TableCursor::cancel()
{
    // A cancelled insert returns to the row in hand before insert, or to an empty row when there
    // was none. A cancel in Browse does nothing.
    if (m_state == State::Insert) {
        m_hasRow = m_savedHasRow;
        m_rowId = m_savedRowId;
        m_values = m_savedHasRow ? m_savedValues : QVector<QVariant>(fieldCount());
        m_original = m_values;
        m_savedValues.clear();
    } else if (m_state == State::Edit) {
        m_values = m_original;
        if (m_rowGone) {
            // The row was deleted by another copy: go on from the row that stands in its place.
            m_state = State::Browse;
            emit stateChanged();
            refresh();
            return;
        }
    } else {
        return;
    }
    m_state = State::Browse;
    emit stateChanged();
    notifyScrolled();
}

void TableCursor::remove()
{
    requireOpen();
    // Deleting a row that is being inserted only drops it.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    // A pending edit is dropped first, so the delete checks the row as it was read, not the user's
    // changes.
    if (m_state == State::Edit)
        cancel();
    if (!m_hasRow)
        throw CursorError(QString("There is no record in %1 to delete.").arg(m_def->name));
    if (m_db.isReadOnly())
        throw CursorError(QString("The database file \"%1\" is open read-only: records cannot be deleted.")
                              .arg(m_db.path()));
    const Snapshot was = snapshot();
    const TableDef &t = *m_def;
    const QString table = m_db.quoted(t.name);
    QVariantList binds;
    const QString sql = "DELETE FROM " + table + " WHERE " + rowAsRead(binds);
    bool refused = false;
    try {
        m_db.write([&] {
            QSqlQuery q = m_db.exec(sql, binds);
            if (q.numRowsAffected() == 1)
                return;
            if (rowExists()) {
                refused = true;
                throw CursorError(deleteRefusedText());
            }
            // Already deleted by another user: nothing is lost.
        });
    } catch (const CursorError &) {
        if (refused) {
            // After a refusal, the stored row replaces the one in hand with no edits kept, so the
            // user sees what a new delete would remove.
            adoptStoredRow(false);
            throw CursorError(deleteRefusedText());
        }
        throw;
    }
    invalidateCounts();
    // The next row is found from the deleted row's values and takes over its record number. When
    // no row follows, the row before is landed on with eof set: deleting record 5 of 5 leaves the
    // cursor on record 4, and deleting the only row empties the view.
    const Row gone{m_rowId, m_original, m_digest};
    const qint64 recNo = m_recNo;
    std::vector<Row> after = fetch(Dir::Forward, &gone, false, PageRows);
    if (!after.empty()) {
        landOn(after, Dir::Forward);
        m_recNo = recNo;
    } else {
        std::vector<Row> before = fetch(Dir::Backward, &gone, false, PageRows);
        if (before.empty()) {
            clearCurrent();
        } else {
            landOn(before, Dir::Backward);
            m_eof = true;
            m_recNo = recNo > 1 ? recNo - 1 : -1;
        }
    }
    joinEnclosingWrite(was);
    emit posted();
    notifyScrolled();
}

// Posts or drops a pending edit, then re-reads the row in hand. If that row is gone, the cursor
// lands on the row after its key, or on the last row when none follows; with no row in hand, it
// goes to the first row.
void TableCursor::refresh()
{
    requireOpen();
    checkBrowse();
    invalidateCounts();
    if (m_hasRow) {
        const Row here{m_rowId, m_original, m_digest};
        if (gotoRowId(here.rowId))
            return;
        // The row is gone: land on the row that now stands in its place.
        std::vector<Row> after = fetch(Dir::Forward, &here, false, PageRows);
        if (!after.empty()) {
            landOn(after, Dir::Forward);
            m_recNo = -1;
            notifyScrolled();
            return;
        }
        last();
        return;
    }
    first();
}

// ---------------------------------------------------------------- master/detail

void TableCursor::setMaster(TableCursor *master, const QString &masterField, const QString &linkField)
{
    // Signals from the previous master are cut first.
    if (m_master)
        disconnect(m_master, nullptr, this, nullptr);
    m_master = master;
    m_masterColumn = master ? master->columnOf(masterField) : -1;
    m_linkColumn = master ? columnOf(linkField) : -1;
    if (master && (m_masterColumn < 0 || m_linkColumn < 0))
        throw CursorError(QString("Cannot link %1.%2 to %3.%4: no such field.")
                              .arg(m_def->name, linkField, master->tableName(), masterField));
    if (!master) {
        clearFilter();
        return;
    }
    // The link field becomes the detail's filter, and followMaster supplies its value.
    m_filterColumn = m_linkColumn;
    m_filterActive = true;
    // The detail follows both the master's moves and its state changes. A closed detail picks up
    // the value when open() runs.
    connect(master, &TableCursor::scrolled, this, &TableCursor::followMaster);
    connect(master, &TableCursor::stateChanged, this, &TableCursor::followMaster);
    if (isOpen())
        followMaster();
}

void TableCursor::followMaster()
{
    if (!m_master)
        return;
    const bool masterHasRow = m_master->isOpen() && !m_master->isEmpty() && m_master->state() != State::Insert;
    const QVariant v = masterHasRow ? m_master->rawValue(m_masterColumn) : QVariant();
    // Skips the re-read only when the value and its nullness are unchanged and the detail is open
    // and browsing. An edit pending in the detail always leads to first(), which posts or drops
    // it.
    if (m_filterValue == v && isNullish(m_filterValue) == isNullish(v) && m_filterActive && isOpen() && m_state == State::Browse)
        return;
    m_filterValue = v;
    m_filterActive = true;
    invalidateCounts();
    if (isOpen())
        first();
}

// An empty value shows no rows at all, not the rows whose field is empty. Only one field filters
// at a time, and the view is read again from its first row.
void TableCursor::setFilter(const QString &fieldName, const QVariant &value)
{
    const int c = columnOf(fieldName);
    if (c < 0)
        throw CursorError(QString("The table %1 has no field named \"%2\".").arg(m_def->name, fieldName));
    m_filterColumn = c;
    m_filterValue = value;
    m_filterActive = true;
    invalidateCounts();
    if (isOpen())
        first();
}

void TableCursor::clearFilter()
{
    m_filterActive = false;
    m_filterColumn = -1;
    m_filterValue = QVariant();
    invalidateCounts();
    if (isOpen())
        first();
}

// Disables nest through a count. For example, two disables followed by two enables send one
// scrolled signal, only after the second enable and only if a scroll was held back.
void TableCursor::disableControls() { ++m_disableCount; }

void TableCursor::enableControls()
{
    if (m_disableCount == 0)
        return;
    if (--m_disableCount == 0 && m_pendingScroll) {
        m_pendingScroll = false;
        emit scrolled();
    }
}

// ====================================================================== UnitOfWork

void UnitOfWork::run(const std::function<void()> &steps)
{
    // Inside the write and before the steps run, each cursor of the unit registers a rollback
    // handler holding its snapshot from that moment. If the write fails, every cursor still alive
    // returns to where it stood, whatever the steps moved or posted.
    m_db.write([&] {
        for (TableCursor *c : m_cursors) {
            QPointer<TableCursor> cursor(c);
            m_db.onRollback([cursor, was = c->snapshot()] {
                if (cursor)
                    cursor->restore(was);
            });
        }
        steps();
    });
}

} // namespace tamsel
