#pragma once
// The reports a data-entry screen starts (the inventory menu, the supplier screen's print
// buttons ...): the catalogue's report by name, over the screen's own cursors, so a listing
// walks the table in the order the screen stands in (after a find, the find's order).  The
// screen's tables stand on their first record afterwards.  The data-entry screens show
// "Tamsel Generating page %p" and queue "Tamsel Rave Report".

#include "reports/reportcatalogue.h"
#include "reports/reportrun.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace tamsel {
class Database;
class TableCursor;
}

namespace tamsel::reports {

class ReportTables;

class ScreenReports {
public:
    // The cursors must outlive this.
    ScreenReports(Database &db, QWidget *screen, const std::vector<TableCursor *> &cursors);
    ~ScreenReports();

    // Builds the report `name` of the catalogue with what the request brings (the button that
    // started it, the text a box chose, a body and the rows it writes supplied by the screen,
    // the parameters) and hands it to the runner; a report not in this version says so (naming
    // it by the caption when given), a store error is reported in the error box.
    void run(const QString &name, const ReportRequest &request = {});
    // Whether the catalogue can build the report in this version (its button is enabled).
    static bool available(const QString &name);

    // Where a report goes; by default the output options, the status window and the chosen
    // destination (executeReport).  Tests put their own in.
    using Runner = std::function<void(const Report &)>;
    void setRunner(Runner runner) { m_runner = std::move(runner); }
    // The status and job texts its reports show (the data-entry screens' by default).
    void setTexts(const ReportTexts &texts) { m_texts = texts; }

private:
    std::unique_ptr<ReportTables> m_tables;
    ReportTexts m_texts;
    Runner m_runner;
};

} // namespace tamsel::reports
