#include "data/lookuplist.h"
#include "data/tablecursor.h"
#include <QSqlQuery>

namespace tamsel {

LookupList::LookupList(Database &db, const QString &table, const QString &index, const QString &field)
    : m_db(db), m_table(findTable(table))
{
    if (!m_table)
        throw DbError(QString("There is no table named \"%1\".").arg(table));
    m_column = m_table->fieldIndex(field);
    if (m_column < 0)
        throw DbError(QString("The table %1 has no field named \"%2\".").arg(m_table->name, field));
    setIndex(index);
}

void LookupList::setIndex(const QString &index)
{
    const IndexDef *ix = m_table->index(index);
    if (!ix && !index.isEmpty())
        throw DbError(QString("The table %1 has no index named \"%2\".").arg(m_table->name, index));
    if (ix != m_index)
        m_valid = false;
    m_index = ix;
}

QString LookupList::tableName() const { return m_table->name; }
QString LookupList::fieldName() const { return m_table->fields[size_t(m_column)].name; }
QString LookupList::indexName() const { return m_index ? m_index->name : QString(); }

// The listed field alone, in the order a table cursor on the index walks: the key (no
// value first), then the row number among equal keys.
QString LookupList::selectSql() const
{
    return "SELECT " + m_db.quoted(fieldName()) + " FROM " + m_db.quoted(m_table->name) +
           m_db.indexOrderSql(*m_table, indexName());
}

bool LookupList::markNow(Mark &mark) const
{
    if (m_db.backend() != Backend::SQLite)
        return false;
    // The data version moves when another connection commits; this connection's own
    // commits move only its count of changed rows.
    m_db.select("SELECT (SELECT data_version FROM pragma_data_version), total_changes()", {},
                [&](const Database::Row &row) {
                    mark.dataVersion = row.integer(0);
                    mark.ownChanges = row.integer(1);
                });
    return true;
}

bool LookupList::isStale() const
{
    if (!m_valid || m_db.inWrite())
        return true;
    Mark now;
    return !markNow(now) || !(now == m_mark);
}

const QStringList &LookupList::entries()
{
    Mark before;
    const bool marked = !m_db.inWrite() && markNow(before);
    if (m_valid && marked && before == m_mark)
        return m_entries;

    QStringList entries;
    const FieldDef &def = m_table->fields[size_t(m_column)];
    if (def.type == FieldType::Text || def.type == FieldType::Memo) {
        // The usual case: texts straight from the store.
        m_db.select(selectSql(), {}, [&](const Database::Row &row) { entries << row.text(0); });
    } else {
        // Dates, numbers and flags show as a screen shows them.
        QSqlQuery q = m_db.exec(selectSql());
        while (q.next())
            entries << displayText(def, q.value(0));
    }
    m_entries = std::move(entries);
    ++m_reads;
    // Kept only when read outside a write (which could yet be rolled back) on a store that
    // tells of changes; the mark taken before the reading errs towards reading again.
    m_valid = marked;
    m_mark = before;
    return m_entries;
}

} // namespace tamsel
