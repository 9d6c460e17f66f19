/*
 * Copies every schema table from one Database into another and proves the copy by comparing row
 * counts and SHA-256 digests built the same way on both sides. copyDatabase refuses a target that
 * holds rows, then opens a read transaction on the source. Inside one write on the target it
 * streams each table, in row-id order, into a prepared INSERT, turning money and floats into
 * doubles and booleans into 0 or 1, and reports progress. Once all tables are copied,
 * tableChecksum runs on both ends, and any mismatch throws inside the write so the target keeps
 * nothing.
 */
#include "data/copydb.h"
#include "data/database.h"
#include "data/schema.h"
#include "data/tablecursor.h"
#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

namespace tamsel {

namespace {

// Uses the auto-increment field, or rowid / "tamsel_rowid" when a table has none, so both stores
// hand out rows in the same sequence for hashing and copying.
QString orderColumn(Database &db, const TableDef &t) { return db.rowIdColumn(t); }

// Lists fields in schema order, so column i of a row read with it matches value i bound into an
// INSERT built with it.
QString columnList(Database &db, const TableDef &t)
{
    QStringList cols;
    for (const auto &fd : t.fields)
        cols << db.quoted(fd.name);
    return cols.join(", ");
}

// One value in a form that does not depend on the store.
void addValue(QCryptographicHash &h, const FieldDef &fd, const QVariant &v)
{
    // Null and invalid values hash as one fixed marker with no length prefix, so a null and an
    // empty text stay distinct.
    if (!v.isValid() || v.isNull()) {
        h.addData(QByteArrayView("\x01N", 2));
        return;
    }
    QByteArray b;
    // Values are tagged by the field's declared type, not by the QVariant's type, so money read as
    // text on one store and as a double on the other hashes alike.
    switch (fd.type) {
    case FieldType::AutoInc:
    case FieldType::Integer:
        b = "I" + QByteArray::number(v.toLongLong());
        break;
    case FieldType::Boolean:
        b = storedBoolean(v) ? "Y" : "F";
        break;
    case FieldType::Float:
        b = "F" + QByteArray::number(v.toDouble(), 'g', 15);
        break;
    case FieldType::Currency:
        // Example: 12.34567 becomes 123456.7, rounds to 123457, and hashes as "C12.3457".
        b = "C" + QByteArray::number(std::round(v.toDouble() * 10000.0) / 10000.0, 'f', 4);
        break;
    case FieldType::Image:
        b = "B" + v.toByteArray();
        break;
    default:
        b = "T" + v.toString().toUtf8();
        break;
    }
    // A length prefix ("I42" is fed as "3:I42") keeps adjacent values from running together.
    const QByteArray len = QByteArray::number(b.size());
    h.addData(len);
    h.addData(QByteArrayView(":", 1));
    h.addData(b);
}

qint64 countRows(Database &db, const TableDef &t)
{
    QSqlQuery q = db.exec("SELECT COUNT(*) FROM " + db.quoted(t.name));
    // An empty result counts as 0; finish releases the result before the next statement.
    const qint64 n = q.next() ? q.value(0).toLongLong() : 0;
    q.finish();
    return n;
}

} // namespace

// Throws for a name not in the schema. Every field of every row is hashed in rowIdColumn order,
// with a newline after each row, and the result is the hex SHA-256 digest.
QString tableChecksum(Database &db, const QString &table, qint64 *rows)
{
    const TableDef *t = findTable(table);
    if (!t)
        throw DbError(QString("There is no table named \"%1\".").arg(table));
    QCryptographicHash h(QCryptographicHash::Sha256);
    qint64 n = 0;
    QSqlQuery q = db.exec("SELECT " + columnList(db, *t) + " FROM " + db.quoted(t->name) + " ORDER BY " +
                          orderColumn(db, *t));
    while (q.next()) {
        for (int i = 0; i < int(t->fields.size()); ++i)
            addValue(h, t->fields[size_t(i)], q.value(i));
        h.addData(QByteArrayView("\n", 1));
        ++n;
    }
    q.finish();
    if (rows)
        *rows = n;
    return QString::fromLatin1(h.result().toHex());
}

void copyDatabase(Database &from, Database &to, const std::function<void(const CopyProgress &)> &progress)
{
    const auto &tables = schemaTables();
    // Refused before anything is written.
    for (const auto &t : tables)
        if (countRows(to, t) > 0)
            throw DbError(QString("Will not copy into %1: its table %2 already holds rows. Copy into a new, empty "
                                  "database.")
                              .arg(to.path(), t.name));

    // The source is read in one snapshot, the rows and the check alike: copies of the program
    // that keep working on it meanwhile change nothing the copy sees.
    struct ReadSnapshot {
        Database &db;
        explicit ReadSnapshot(Database &source) : db(source)
        {
            // PostgreSQL gets a repeatable-read, read-only transaction so every later SELECT sees
            // one snapshot; SQLite's deferred BEGIN holds its snapshot from the first read on.
            db.exec(db.backend() == Backend::PostgreSQL ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")
                                                        : QStringLiteral("BEGIN"));
        }
        ~ReadSnapshot()
        {
            try {
                // Rolled back rather than committed, since nothing was written to the source.
                db.exec(QStringLiteral("ROLLBACK"));
            } catch (...) {
                // a lost connection ended the snapshot already
            }
        }
    } snapshot(from);

    CopyProgress p;
    p.tableCount = int(tables.size());
    // A throw anywhere below, including a checksum mismatch, rolls back the whole target write.
    to.write([&] {
        for (const auto &t : tables) {
            ++p.tableNumber;
            p.table = t.name;
            p.rowsDone = 0;
            p.rowsInTable = countRows(from, t);
            if (progress)
                progress(p);
            QStringList marks;
            for (size_t i = 0; i < t.fields.size(); ++i)
                marks << "?";
            // Prepared once per table and rebound for each row.
            QSqlQuery insert(to.connection());
            const QString sql = "INSERT INTO " + to.quoted(t.name) + " (" + columnList(to, t) + ") VALUES (" +
                                marks.join(", ") + ")";
            if (!insert.prepare(sql))
                throw DbError("The target cannot take the rows of " + t.name + ".", sql);
            QSqlQuery q = from.exec("SELECT " + columnList(from, t) + " FROM " + from.quoted(t.name) + " ORDER BY " +
                                    orderColumn(from, t));
            while (q.next()) {
                for (int i = 0; i < int(t.fields.size()); ++i) {
                    QVariant v = q.value(i);
                    // Money comes from PostgreSQL as text: stored as a number on the target.
                    const FieldType type = t.fields[size_t(i)].type;
                    // Example: money read as the text "12.50" is bound as the double 12.5.
                    if (!v.isNull() && (type == FieldType::Currency || type == FieldType::Float))
                        v = v.toDouble();
                    else if (!v.isNull() && type == FieldType::Boolean)
                        v = QVariant::fromValue<qlonglong>(storedBoolean(v) ? 1 : 0);
                    insert.bindValue(i, v);
                }
                if (!insert.exec())
                    throw DbError(QString("A row of %1 could not be copied: %2")
                                      .arg(t.name, describeSqlError(insert.lastError())));
                // Reports arrive at 5000, 10000 and so on.
                if (++p.rowsDone % 5000 == 0 && progress)
                    progress(p);
            }
            q.finish();
            // The last report is sent only if not already sent: 12000 rows add one at 12000, 10000
            // rows add none, and an empty table keeps only its opening report.
            if (progress && p.rowsDone % 5000 != 0)
                progress(p);
            // Numbers given out from now on follow the copied ones.
            const int ai = t.autoIncField();
            // Rows keep their own ids, which do not move a PostgreSQL serial sequence, so setval
            // moves it to the copied maximum; an empty table has no maximum and is skipped.
            if (to.backend() == Backend::PostgreSQL && ai >= 0 && p.rowsDone > 0) {
                // pg_get_serial_sequence gets lower-case names, matching how quoted() lowers names
                // on PostgreSQL.
                const QString col = t.fields[size_t(ai)].name.toLower();
                to.exec(QString("SELECT setval(pg_get_serial_sequence('%1', '%2'), (SELECT MAX(%3) FROM %4))")
                            .arg(t.name.toLower(), col, to.quoted(col), to.quoted(t.name)));
            }
        }
        // Every table, counted and summed on both sides, before the copy is kept.
        for (const auto &t : tables) {
            // Runs inside the target's write, so the target side reads its own uncommitted rows
            // while the source is read within its snapshot.
            qint64 a = 0, b = 0;
            const QString sa = tableChecksum(from, t.name, &a);
            const QString sb = tableChecksum(to, t.name, &b);
            // Both the count and the digest must match. The message gives the target count first,
            // then the source count.
            if (a != b || sa != sb)
                throw DbError(QString("The copy of %1 differs from its source (%2 rows against %3%4); nothing was kept.")
                                  .arg(t.name)
                                  .arg(b)
                                  .arg(a)
                                  .arg(a == b ? ", same count but other content" : ""));
        }
    });
}

} // namespace tamsel
