/*
 * Reads the company name every page header shows: the first row's company_name from table company,
 * trailing blanks cut, or an empty string when the table has no row.
 */
#include "reports/reportcompany.h"

#include "app/helpers.h"
#include "data/database.h"

namespace tamsel::reports {

QString companyNameFrom(const Database &db)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 LIMIT 1")
                              .arg(db.quoted(QStringLiteral("company_name")), db.quoted(QStringLiteral("company"))));
    return q.next() ? TrimTrailing(q.value(0).toString()) : QString();
}

} // namespace tamsel::reports
