/*
 * Prepares one parameterised INSERT for a chosen list of schema fields and runs it once per row.
 * The constructor checks that a write is open and that every field exists, then quotes the names
 * through Database. It prepares the text on the raw SQLite handle when the driver exposes one, and
 * as a QSqlQuery otherwise. insert binds each value by position and runs whichever statement was
 * prepared: a set m_stmt selects the SQLite path, and the destructor finalizes it.
 */
#include "data/bulkinsert.h"
#include "data/database.h"
#include "data/schema.h"
#include <QSqlDriver>
#include <QSqlError>
#include <sqlite3.h>

namespace tamsel {

namespace {

// Null when there is no driver or its handle is not a "sqlite3*", as with the PostgreSQL driver;
// the constructor then falls back to QSqlQuery.
sqlite3 *handleOf(const QSqlDatabase &c)
{
    const QVariant h = c.driver() ? c.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(h.constData());
}

} // namespace

BulkInsert::BulkInsert(Database &db, const TableDef &table, const QStringList &fields)
{
    // Checked first, so rows are only ever added inside a transaction and commit or roll back with
    // it.
    if (!db.inWrite())
        throw DbError(QStringLiteral("Rows of %1 can only be added inside a write.").arg(table.name));
    QStringList cols, marks;
    for (const QString &f : fields) {
        const FieldDef *fd = table.field(f);
        if (!fd)
            throw DbError(QStringLiteral("The table %1 has no field %2.").arg(table.name, f));
        cols << db.quoted(fd->name);
        marks << QStringLiteral("?");
    }
    // Example on SQLite: fields A and B of table T give INSERT INTO "T" ("A", "B") VALUES (?, ?).
    m_sql = "INSERT INTO " + db.quoted(table.name) + " (" + cols.join(", ") + ") VALUES (" + marks.join(", ") + ")";
    if (db.backend() == Backend::SQLite)
        m_handle = handleOf(db.connection());
    if (m_handle) {
        const QByteArray text = m_sql.toUtf8();
        if (sqlite3_prepare_v2(m_handle, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK)
            throw DbError(QStringLiteral("The rows of %1 cannot be added: %2")
                              .arg(table.name, QString::fromUtf8(sqlite3_errmsg(m_handle))),
                          m_sql);
        // m_query stays empty on this path; insert tells the two paths apart by m_stmt alone.
        return;
    }
    m_query = std::make_unique<QSqlQuery>(db.connection());
    if (!m_query->prepare(m_sql))
        throw DbError(QStringLiteral("The rows of %1 cannot be added: %2")
                          .arg(table.name, describeSqlError(m_query->lastError())),
                      m_sql);
}

BulkInsert::~BulkInsert()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

void BulkInsert::insert(const std::vector<QVariant> &values)
{
    if (!m_stmt) {
        for (size_t i = 0; i < values.size(); ++i)
            m_query->bindValue(int(i), values[i]);
        if (!m_query->exec())
            throw DbError(QStringLiteral("A row could not be added: %1").arg(describeSqlError(m_query->lastError())),
                          m_sql);
        return;
    }
    sqlite3_reset(m_stmt);
    for (size_t i = 0; i < values.size(); ++i) {
        const QVariant &v = values[i];
        // SQLite numbers parameters from 1, so values[0] binds to the first question mark.
        const int at = int(i) + 1;
        int rc;
        if (v.isNull())
            rc = sqlite3_bind_null(m_stmt, at);
        else if (v.typeId() == QMetaType::Double)
            rc = sqlite3_bind_double(m_stmt, at, v.toDouble());
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Bool)
            rc = sqlite3_bind_int64(m_stmt, at, v.toLongLong());
        else {
            const QByteArray t = v.toString().toUtf8();
            // Every other type is bound as UTF-8 text; SQLITE_TRANSIENT makes SQLite copy the
            // bytes before t is destroyed.
            rc = sqlite3_bind_text(m_stmt, at, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(m_handle)), m_sql);
    }
    const int rc = sqlite3_step(m_stmt);
    // The low byte of rc is the primary result code. It is passed on as the native code so
    // describeSqlError can put it in words: an extended busy code of 517 becomes 5.
    if (rc != SQLITE_DONE)
        throw DbError(describeSqlError(QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(m_handle)),
                                                 QSqlError::StatementError, QString::number(rc & 0xff))),
                      m_sql);
}

} // namespace tamsel
