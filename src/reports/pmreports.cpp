/*
 * Declares the preventive-maintenance reports as a table keyed by catalogue name, built with the
 * shared list and group builders, and prints one PM sheet straight through the page engine.
 * issuedList serves four catalogue entries through two flags: closed or open, and one machine or
 * all. closedByMachine lists equipment rows with their closed pmissue rows under each, matched on
 * equipid. The "pm-sheet" entry carries no body of its own. printPmSheet saves two tab sets, then
 * prints the heading, the label rows and the ruled instruction lines, and repeats the heading when
 * the instructions run onto a new page.
 */
#include "reports/pmreports.h"
#include "app/helpers.h"
#include "reports/pageengine.h"
#include "reports/reportlayouts.h"
#include "reports/reporttables.h"

namespace tamsel::reports {

namespace {

using namespace build;
using T = FilterTest;
constexpr Orientation Landscape = Orientation::Landscape;

// The issued-PM lists: one layout, the last column the duration (open PMs) or the cost (closed).
ListDecl issuedList(bool closed, bool oneMachine)
{
    // The pmclose test splits the family: closed lists keep rows with the flag set and show the
    // cost trimmed, while open lists keep rows without it and show the duration as hours and
    // minutes.
    ListDecl l = list("pmissue", "IndexName",
                      cells(0.1, {trimmed("pmname", "PM Name", 2), trimmed("codedesc", "Description", 4.1),
                                  trimmed("issuedate", "Date", 0.8), trimmed("category", "Trade", 1.8),
                                  closed ? column("totcost", "Cost", TabNext, 2, Display::Trimmed)
                                         : column("duration", "Duration", TabNext, 2, Display::HoursMinutes)}),
                      {test(closed ? T::FlagSet : T::FlagNotSet, "pmclose")});
    // For a single machine, a second filter is added after the closed/open test, comparing equipid
    // with the EquipId report parameter.
    if (oneMachine)
        l.filters << test(T::IdEquals, "equipid", Param::EquipId);
    return l;
}

// The closed PMs under each machine's code: every machine, also one without closed PMs.
GroupDecl closedByMachine()
{
    // The outer rows are equipment records headed by their code only. The inner pmissue rows have
    // no column titles and are tied to the outer row by equipid on both sides.
    GroupDecl g;
    g.outerTable = QStringLiteral("equipment");
    g.outerIndex = QStringLiteral("IndexName");
    g.outerCopy = ReportTables::EquipmentForPm;
    g.outerColumns = cells(0.1, {trimmed("equipcode", "", 2)});
    g.outerKey = QStringLiteral("equipid");
    g.innerTable = QStringLiteral("pmissue");
    g.innerIndex = QStringLiteral("IndexName");
    g.innerColumns = cells(0.1, {trimmed("pmname", "", 2), trimmed("codedesc", "", 4.1), trimmed("issuedate", "", 0.8),
                                 trimmed("category", "", 1.8), trimmed("totcost", "", 2)});
    // Only the inner rows are filtered, so a machine with no closed PMs still prints its code row.
    g.innerFilters = {test(T::FlagSet, "pmclose")};
    g.innerLink = QStringLiteral("equipid");
    return g;
}

// The PM sheet: no page header or footer of the frame; each sheet prints its own heading.
ReportDecl pmSheet()
{
    // No title, portrait, and no body: a report built from this declaration needs a body from
    // elsewhere.
    ReportDecl d = titled("", Orientation::Portrait);
    d.noFooter = true;
    d.noHeader = true;
    d.bodyFromRule = true;
    return d;
}

} // namespace

const ReportDecls &pmReports()
{
    // Built on the first call and returned by reference afterwards. The keys must match the names
    // the catalogue looks up with at(), or building the catalogue throws.
    static const ReportDecls d = {
        {"master-pms",
         report("Master PM Listing", Landscape,
                list("masterpm", "IndexName",
                     cells(0.1, {trimmed("codedesc", "Equipment", 3.6), trimmed("pmname", "PM Name", 3),
                                 trimmed("category", "Trade", 1.5), column("duration", "Duration", TabNext, 1.2, Display::HoursMinutes),
                                 orElse(trimmed("Freq", "Frequency", 1.2), "freqnum")})))},
        {"issued-pms", report("All Issued PM Listing", Landscape, issuedList(false, false))},
        {"issued-pms-by-equipment",
         report("All Issued PM's By Single Equipment [ {picked} ] Listing", Landscape, issuedList(false, true))},
        {"closed-pms", report("All Closed Issued PM's Listing", Landscape, issuedList(true, false))},
        {"closed-pms-by-equipment",
         report("All Closed Issued PM's By Single Equipment [ {picked} ] Listing", Landscape, issuedList(true, true))},
        {"closed-pms-grouped", report("All Closed Issued PM's By Equipment Listing", Landscape, closedByMachine())},
        {"pm-sheet", pmSheet()},
    };
    return d;
}

void printPmSheet(PageEngine &engine, const PmSheet &sheet, bool newPage)
{
    // With newPage false the sheet continues on the current page below whatever came before.
    if (newPage)
        engine.NewPage();
    // Set 1: a label and its value; set 2: one ruled line across the page.
    engine.ClearTabs();
    // Set 1 is a right-justified label cell 3.3 wide at 0.5 with a 4.0-wide value cell after it,
    // both boxed. Set 2 is one 8.0-wide cell at 0.1 ruled along its bottom only. Saving both up
    // front lets the rest switch between them with RestoreTabs.
    engine.SetTab(0.5, Justify::Right, 3.3, CellMargin, BoxAll, 0);
    engine.SetTab(TabNext, Justify::Left, 4.0, CellMargin, BoxAll, 0);
    engine.SaveTabs(1);
    engine.ClearTabs();
    engine.SetTab(0.1, Justify::Left, 8.0, CellMargin, BoxBottom, 0);
    engine.SaveTabs(2);
    engine.RestoreTabs(1);

    // The sheet's heading, on its first page and on each page its instructions go on to.
    const QString font = engine.FontName();
    const double size = engine.FontSize();
    // Captures by reference so it can run again after each page break inside the instruction loop.
    const auto heading = [&] {
        engine.SetFontName(QStringLiteral("Times New Roman"));
        engine.SetFontSize(16);
        engine.NewLine();
        // An empty company on the sheet falls back to the engine's company name.
        engine.PrintCenter(sheet.company.isEmpty() ? engine.companyName() : sheet.company, engine.GetPageWidth() / 2.0);
        engine.NewLine();
        engine.SetFontName(font);
        engine.SetFontSize(size);

        engine.PrintCenter(sheet.heading, engine.GetPageWidth() / 2.0);
        engine.NewLine();
        if (!sheet.overdue.isEmpty()) {
            engine.PrintCenter(sheet.overdue, engine.GetPageWidth() / 2.0);
            engine.NewLine();
        }
        engine.PrintLeft(QStringLiteral("Date : ") + sheet.date, 0.5);
        // The page number is read when the heading prints, so a repeated heading shows the new
        // page's number.
        engine.PrintRight(QStringLiteral("Page : ") + QString::number(engine.currentPage()), 8.0);
        engine.NewLine();
        engine.PrintCenter(RepeatChar(QLatin1Char('-'), 200), engine.GetPageWidth() / 2.0);
        engine.NewLine();
        engine.NewLine();
    };
    heading();

    // Each row prints its label in the right-justified cell of set 1 and its trimmed value in the
    // cell beside it.
    const std::pair<const char *, QString> rows[] = {{"Assigned To : ", sheet.assignedTo},
                                                     {"Expected Duration HRS.MIN : ", sheet.duration},
                                                     {"PM Issuer : ", sheet.issuer}};
    for (const auto &[label, value] : rows) {
        engine.PrintTab(QString::fromLatin1(label));
        engine.PrintTab(value.trimmed());
        engine.NewLine();
    }
    engine.NewLine();
    engine.NewLine();
    engine.NewLine();
    // Instructions go in the ruled single-cell set, one line each.
    engine.RestoreTabs(2);
    for (const QString &line : sheet.instructions) {
        // Instructions longer than the page go on on the next one, under the heading again.
        if (engine.LinesLeft() < 1) {
            engine.NewPage();
            heading();
            engine.RestoreTabs(2);
        }
        engine.PrintTab(line.trimmed());
        engine.NewLine();
    }
    // The engine is left on the label/value set with a blank line after the last instruction.
    engine.RestoreTabs(1);
    engine.NewLine();
}

} // namespace tamsel::reports
