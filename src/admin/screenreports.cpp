/*
 * Looks a report up by its catalogue name and builds it only when the entry exists and is
 * available. Otherwise it shows a message and returns nothing.
 */
#include "admin/screenreports.h"

#include "app/dialogs.h"

namespace tamsel {

bool screenReportAvailable(const QString &name)
{
    const reports::ReportEntry *entry = reports::findReport(name);
    return entry && entry->available();
}

std::optional<reports::Report> screenReport(const QString &name, const QString &caption,
                                            reports::ReportTables &tables, const QString &picked)
{
    const reports::ReportEntry *entry = reports::findReport(name);
    if (!entry || !entry->available()) {
        // Accelerator ampersands are removed for the message, e.g. "&Print list" shows as "Print
        // list".
        dialogs().message(QStringLiteral("The report \"%1\" is not available in this version.").arg(QString(caption).remove(QLatin1Char('&'))));
        return std::nullopt;
    }
    return reports::buildReport(*entry, tables, picked);
}

} // namespace tamsel
