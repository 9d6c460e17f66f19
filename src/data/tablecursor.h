#pragma once
// A table opened by name on a named index: the one way every screen and report reads
// and writes rows.  It walks the table in index order a page at a time (never loading the
// whole table), keeps the row in hand, and posts each change in one short write
// transaction.  A post over a row that another copy of the program changed or deleted
// since it was read is refused (CursorError) and the edit stays for retry or cancel.

#include "data/database.h"
#include "data/schema.h"
#include <QObject>
#include <QVariant>
#include <QDate>
#include <vector>

namespace tamsel {

class CursorError : public DbError {
public:
    using DbError::DbError;
};

// A text a field cannot take: the error names the field, and a screen may name it by the
// label the user sees instead (textFor).
class FieldValueError : public CursorError {
public:
    FieldValueError(const QString &before, const QString &fieldName, const QString &after)
        : CursorError(before + fieldName + after), m_before(before), m_after(after)
    {
    }
    QString textFor(const QString &label) const { return m_before + '"' + label + '"' + m_after; }

private:
    QString m_before, m_after;
};

class TableCursor;

// A stored value as the screens show it: dates in the date style, booleans "True"/"False",
// numbers in their shortest form, an empty text for no value.
QString displayText(const FieldDef &def, const QVariant &value);

// The one reading of a stored boolean, for every reader (rights, check boxes, reports): set
// when it is stored as a number other than 0 or as the text "True" (in any case).
bool storedBoolean(const QVariant &value);

// A field of the cursor's row in hand, by position.  Cheap to copy.
class Field {
public:
    Field(TableCursor *cursor, int column) : m_cursor(cursor), m_column(column) {}
    const FieldDef &def() const;
    QString name() const { return def().name; }
    bool isNull() const;
    QVariant value() const;                // as stored
    QString asString() const;              // dates in the date style, booleans "True"/"False"
    qint64 asInteger() const;
    double asFloat() const;
    double asMoney() const;
    bool asBool() const;                   // set only when the value is true
    QDate asDate() const;
    QStringList memoLines() const;
    QByteArray asBytes() const;

    void setValue(const QVariant &v);      // as stored (no conversion)
    void setAsString(const QString &text); // reads the text by the field's type; errors raise CursorError
    void setAsInteger(qint64 v);
    void setAsFloat(double v);
    void setAsMoney(double v);             // rounded to four decimals
    void setAsBool(bool v);
    void setAsDate(const QDate &d);
    void clear();
    void loadFromFile(const QString &path);   // image fields: the file's bytes

private:
    TableCursor *m_cursor;
    int m_column;
};

class TableCursor : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    // A row of the view: its identity and its values as stored.  Pictures and memos are not
    // read with the rows of a page (no value); the row in hand reads them when first asked.
    struct ViewRow {
        qint64 rowId = 0;
        QVector<QVariant> values;
        qint64 digest = 0;           // the stored values read, exact to the byte (SQLite)
    };

    TableCursor(Database &db, const QString &table, const QString &index = QString(), QObject *parent = nullptr);
    ~TableCursor() override;

    const TableDef &def() const { return *m_def; }
    Database &database() const { return m_db; }
    QString tableName() const { return m_def->name; }

    // ---- opening and the index
    void open();
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    void setIndex(const QString &name);          // keeps the row in hand
    QString indexName() const;

    // ---- walking
    void first();
    void last();
    void next();
    void prior();
    qint64 moveBy(qint64 distance);
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    bool isEmpty() const { return !m_hasRow && m_state != State::Insert; }
    qint64 recNo();                              // 1-based position in the view; 0 when empty
    qint64 recordCount();                        // rows in the view
    qint64 rowId() const { return m_rowId; }     // the row's identity; 0 when none
    bool gotoRowId(qint64 rowId);                // the row in hand becomes that row
    // The same inside a write, holding the row so that no other copy changes it before the
    // write ends (PostgreSQL: FOR UPDATE; SQLite's write already holds the whole file).
    bool gotoRowIdForUpdate(qint64 rowId);

    // ---- changing rows
    State state() const { return m_state; }
    void insert();
    void append() { insert(); }
    void edit();
    void post();
    void cancel();
    void remove();
    void refresh();                              // re-read, so other copies' changes show
    bool isModified() const;
    void checkBrowse();                          // a changed row in hand posted, an untouched one dropped

    // ---- fields
    Field field(const QString &name);            // raises CursorError for an unknown name
    Field field(int column) { return Field(this, column); }
    int fieldCount() const { return int(m_def->fields.size()); }
    int columnOf(const QString &name) const;     // -1 when unknown
    QVariant value(const QString &name) { return field(name).value(); }
    void setValue(const QString &name, const QVariant &v) { field(name).setValue(v); }

    // ---- key search on the current index's first key column
    void setKey();                               // enter key mode
    void setKeyField(int position, const QVariant &value);   // 1-based column position
    bool gotoNearest();                          // first row with key >= value; false when none
    bool findNearest(const QVariant &value);     // setKey + key column + gotoNearest
    bool findKey(const QVariant &value);         // exact match on the index key

    // ---- master/detail
    void setMaster(TableCursor *master, const QString &masterField, const QString &linkField);
    TableCursor *master() const { return m_master; }
    void setFilter(const QString &field, const QVariant &value);   // a fixed equality filter
    void clearFilter();
    // The value the view is restricted to (its master's key or the fixed filter); no value
    // when the view is not restricted or its master has no row.
    QVariant filterValue() const { return m_filterActive ? m_filterValue : QVariant(); }

    // ---- reading rows of the view without moving the cursor (grids, lists)
    // Each reads only the given field positions (and the index key); every field but the
    // pictures and memos when none are given.
    // Rows after `row` in index order (from the first when null).
    std::vector<ViewRow> readAfter(const ViewRow *row, int count, const QVector<int> &columns = {}) const;
    // Rows before `row`, nearest first (from the last when null).
    std::vector<ViewRow> readBefore(const ViewRow *row, int count, const QVector<int> &columns = {}) const;
    // Rows from a position counted from the start, or from the end (then nearest the end first).
    std::vector<ViewRow> readAt(qint64 offset, int count, bool fromEnd, const QVector<int> &columns = {}) const;

    // Suspend and resume the following of this cursor by bound controls and details
    // while code walks the table.  Counted; resuming re-syncs them once.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // ---- internals for Field
    QVariant rawValue(int column) const;
    void setRawValue(int column, const QVariant &v);

    // The messages of a refused post or delete (another copy changed or deleted the row).
    static QString changedByAnotherText();
    static QString deletedByAnotherText();
    static QString deleteRefusedText();

signals:
    void scrolled();                 // the row in hand changed (or the view was re-read)
    void stateChanged();             // browse/edit/insert changed
    void fieldChanged(int column);   // a value of the row in hand was set
    void posted();                   // a post or delete was written

private:
    using Row = ViewRow;
    enum class Dir { Forward, Backward };

    struct Snapshot;
    Snapshot snapshot() const;
    void restore(const Snapshot &s);
    void joinEnclosingWrite(const Snapshot &before);
    bool isHeavy(int column) const;
    void loadHeavy() const;
    bool readRowNow(qint64 rowId, Row &row, qint64 &heavyDigest) const;
    void adoptStoredRow(bool keepEdit);
    bool sameValue(int column, const QVariant &a, const QVariant &b) const;

    QString selectList(const QVector<int> &columns, bool withDigest) const;
    bool readRowAndLand(qint64 rowId, bool forUpdate);
    QString keyExpr() const;
    QString keyColumnSql() const;
    QString orderBy(Dir dir) const;
    QString filterSql(QVariantList &binds) const;
    QVariant keyOf(const Row &row) const;
    std::vector<Row> fetch(Dir dir, const Row *from, bool inclusive, int limit, const QVariant *fromKey = nullptr,
                           qint64 offset = 0, const QVector<int> &columns = {}) const;
    QVector<int> readColumns(const QVector<int> &columns) const;
    Row readRow(const QSqlQuery &q, const QVector<int> &columns, bool withDigest) const;
    void step(Dir dir);
    void goToEnd(Dir dir);
    void landOn(const std::vector<Row> &rows, Dir dir);
    QString rowAsRead(QVariantList &binds) const;
    bool rowExists() const;
    void setCurrent(const Row &row);
    void clearCurrent();
    void notifyScrolled();
    void followMaster();
    void invalidateCounts();
    void requireOpen() const;
    void requireEditing() const;
    qint64 countWhere(const QString &extra, const QVariantList &extraBinds);

    Database &m_db;
    const TableDef *m_def;
    const IndexDef *m_index = nullptr;
    int m_keyColumn = -1;            // the index's key column, -1 for the row number
    State m_state = State::Inactive;

    bool m_hasRow = false;
    qint64 m_rowId = 0;
    mutable QVector<QVariant> m_values;      // the row in hand (or the edit buffer)
    mutable QVector<QVariant> m_original;    // the row as read, for the lost-update check
    qint64 m_digest = 0;             // digest of the row's light fields as read
    mutable qint64 m_heavyDigest = 0;        // ... and of its pictures and memos, once read
    mutable bool m_heavyLoaded = true;       // the pictures and memos of the row in hand are read
    bool m_rowGone = false;          // the edited row was deleted by another copy
    QVector<int> m_light, m_heavy;   // field positions read with a page, and read for the row in hand
    bool m_savedHasRow = false;      // the row in hand before an insert, back on cancel
    qint64 m_savedRowId = 0;
    QVector<QVariant> m_savedValues;
    std::vector<Row> m_window;       // rows after the row in hand, in index order
    std::vector<Row> m_behind;       // rows before it, nearest first
    bool m_bof = true, m_eof = true;
    qint64 m_recNo = -1;             // -1 unknown
    qint64 m_count = -1;             // -1 unknown

    QVariant m_keyValue;             // key mode
    bool m_keyMode = false;

    TableCursor *m_master = nullptr;
    int m_masterColumn = -1;
    int m_linkColumn = -1;
    int m_filterColumn = -1;
    QVariant m_filterValue;
    bool m_filterActive = false;

    int m_disableCount = 0;
    bool m_pendingScroll = false;

    friend class UnitOfWork;
};

// A rule that writes several rows ("add a parts line and lower the stock", "store the new
// stock figure and its audit row") runs as one unit of work: every change is one write
// transaction, and when any step fails the store keeps none of them and each cursor named
// here is put back exactly as it stood when the unit began (its row, its values, its state),
// so a screen never shows a row that was not stored.  Cursors not named that post inside the
// unit go back to where they stood before their own post.  A unit inside a unit joins it.
class UnitOfWork {
public:
    UnitOfWork(Database &db, std::initializer_list<TableCursor *> cursors = {}) : m_db(db), m_cursors(cursors) {}
    void run(const std::function<void()> &steps);

private:
    Database &m_db;
    std::vector<TableCursor *> m_cursors;
};

} // namespace tamsel
