#include "reports/screenreports_ui.h"

#include "app/dialogs.h"
#include "reports/reportcatalogue.h"
#include "reports/reportpreview_ui.h"
#include "reports/reporttables.h"
#include "widgets/fieldlink.h"

namespace tamsel::reports {

ScreenReports::ScreenReports(Database &db, QWidget *screen, std::initializer_list<TableCursor *> cursors)
    : m_tables(std::make_unique<ReportTables>(db))
{
    for (TableCursor *c : cursors)
        m_tables->useCursor(*c);
    m_runner = [screen](const Report &report) { executeReport(report, screen); };
}

ScreenReports::~ScreenReports() = default;

void ScreenReports::run(const QString &name)
{
    const ReportEntry *entry = findReport(name);
    if (!entry || !entry->available()) {
        dialogs().message(QStringLiteral("The report \"%1\" is not available in this version.").arg(name));
        return;
    }
    reportErrors([&] {
        Report report = buildReport(*entry, *m_tables);
        report.texts = ReportTexts::otherScreens();
        m_runner(report);
    });
}

} // namespace tamsel::reports
