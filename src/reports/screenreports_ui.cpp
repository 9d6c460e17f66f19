/*
 * Runs a catalogue report by name for a data-entry screen. The screen's own cursors are registered
 * as copy 0 of their tables, so the report reads them where they stand. run shows a message for an
 * unknown or unrunnable entry and stops. Otherwise it lets the label-sheet question end the run.
 * It then builds the report with this object's texts and passes it to the runner inside
 * reportErrors.
 */
#include "reports/screenreports_ui.h"
#include "reports/labelask.h"

#include "app/dialogs.h"
#include "reports/reportcatalogue.h"
#include "reports/reportpreview_ui.h"
#include "reports/reporttables.h"
#include "widgets/fieldlink.h"

namespace tamsel::reports {

ScreenReports::ScreenReports(Database &db, QWidget *screen, const std::vector<TableCursor *> &cursors)
    : m_tables(std::make_unique<ReportTables>(db)), m_texts(ReportTexts::otherScreens())
{
    for (TableCursor *c : cursors)
        m_tables->useCursor(*c);
    m_runner = [screen](const Report &report) { executeReport(report, screen); };
}

ScreenReports::~ScreenReports() = default;

bool ScreenReports::available(const QString &name)
{
    const ReportEntry *entry = findReport(name);
    return entry && entry->available();
}

void ScreenReports::run(const QString &name, const ReportRequest &request)
{
    const ReportEntry *entry = findReport(name);
    if (!entry || !runnable(*entry, request)) {
        const QString caption = request.caption;
        // The caption loses its ampersands, so "&Print" is named as "Print".
        dialogs().message(QStringLiteral("The report \"%1\" is not available in this version.")
                              .arg(caption.isEmpty() ? name : QString(caption).remove(QLatin1Char('&'))));
        return;
    }
    // A sheet of labels asks which sheet and where on it first.
    ReportRequest asked = request;
    // A false answer, such as the question being cancelled, ends the run without building
    // anything.
    if (!askLabelSheetFor(*entry, asked.params, dialogs()))
        return;
    reportErrors([&] {
        Report report = buildReport(*entry, *m_tables, asked);
        report.texts = m_texts;
        m_runner(report);
    });
}

} // namespace tamsel::reports
