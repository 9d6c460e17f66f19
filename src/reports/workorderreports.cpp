/*
 * Declares the work-order reports: a work-request listing, the single work-order sheet, and an
 * open and a closed listing for each entry of workOrderLists. Each list entry carries its name
 * suffix, captions, box ids, titles, filters and the middle columns built by middle from one of
 * the field sets. workOrderList places those middle columns between fixed work-order, task and
 * priority columns and puts the Closed flag test before the entry's own filters. The sheet is a
 * body function that prints straight to the page engine from the workorder cursor and the woparts
 * table. workOrderReports builds the name-to-declaration map once.
 */
#include "reports/workorderreports.h"

#include "app/helpers.h"
#include "data/tablecursor.h"
#include "reports/reportlayouts.h"
#include "reports/reporttables.h"

namespace tamsel::reports {

namespace {

using namespace build;
using T = FilterTest;
constexpr Orientation Landscape = Orientation::Landscape;

// Columns 3 to 6 of the lists: type, issued or warranty, creator and fail code in their
// places, as each list names them.
std::vector<ColumnDecl> middle(std::initializer_list<std::pair<const char *, const char *>> fields)
{
    // There is one width per slot, taken in order, so a field set may have at most four entries.
    // Each set below has exactly four, giving 1.5, 0.8, 2.0 and 1.8 inches.
    const double widths[] = {1.5, 0.8, 2.0, 1.8};
    std::vector<ColumnDecl> m;
    int i = 0;
    for (const auto &[field, title] : fields)
        m.push_back(trimmed(field, title, widths[i++]));
    return m;
}

// Each set gives field and title for the four middle columns. In ByWarranty, Warranty takes the
// second slot and so its 0.8-inch width.
const auto ByIssued = {std::pair{"wotype", "Type"}, {"created", "Issued"}, {"creator", "Creator"},
                       {"failcode", "Fail Code"}};
const auto ByWarranty = {std::pair{"wotype", "Type"}, {"warranty", "Warranty"}, {"creator", "Creator"},
                         {"failcode", "Fail Code"}};
const auto ByType = {std::pair{"warranty", "Warranty"}, {"created", "Issued"}, {"creator", "Creator"},
                     {"failcode", "Fail Code"}};
const auto ByFailCode = {std::pair{"wotype", "Work Order Type"}, {"created", "Issued"}, {"creator", "Creator"},
                         {"warranty", "Warranty"}};
const auto ByPerson = {std::pair{"wotype", "Work Order Type"}, {"created", "Issued"}, {"failcode", "Failure Code"},
                       {"warranty", "Warranty"}};

// Work orders in the order of their machines, the closed ones or the open ones kept (the
// others passed over without being counted), and the list's own filter.
ReportDecl workOrderList(const WoList &l, bool closed)
{
    // The row opens with the work order number from 0.1 inch, 0.8 wide, then the task 3.0 wide.
    // The entry's middle columns follow, and the priority ends the row.
    QVector<ColumnDecl> columns{column("woid", "Work Order", 0.1, 0.8), trimmed("task", "Task", 3.0)};
    for (const ColumnDecl &c : l.middle)
        columns << c;
    columns << trimmed("priority", "Priority", 0.8);
    // The flag test comes first, then the list's own filters. For "-by-date" that is Closed and
    // then DateOn on created.
    QVector<FilterDecl> filters{test(closed ? T::FlagSet : T::FlagNotSet, "Closed")};
    for (const FilterDecl &f : l.filters)
        filters << f;
    // The closed flag picks the title. Every list walks workorder on its equipid index, with the
    // cells starting at 0.1 inch.
    return report(closed ? l.closedTitle : l.openTitle, Landscape,
                  list("workorder", "equipid", cells(0.1, columns), filters));
}

ReportDecl workRequests()
{
    ColumnDecl code = column("wr_equipcode", "Equipment Code", TabNext, 5.2);
    // The equipment code cell is 5.2 inches wide, and its text is held to 66 characters.
    code.maxChars = 66;
    return report("Work Request Listing", Landscape,
                  list("workrequest", "IndexName",
                       cells(0.1, {column("wr_sdesc", "Description", TabNext, 2.0),
                                   column("wr_requestor", "Originator", TabNext, 2.0),
                                   column("wr_date", "Date", TabNext, 0.8), column("wr_approve", "GO", TabNext, 0.6),
                                   code})));
}

// The work-order sheet: the work order in hand, its description of work, its attachments
// handed to the printer, and its parts.  It touches neither counter.
void printSheet(PageEngine &engine, ReportTables &tables, const ParamValues &)
{
    // This is copy 0 of workorder, which is the screen's own cursor when one was registered, so
    // the sheet prints the record the screen stands on.
    TableCursor &wo = tables.cursor(QStringLiteral("workorder"));
    // Three tab sets are saved before anything is checked. Set 1 is a right-justified 2.3-inch
    // label cell at 0.5 inch with a 5.0-inch value cell beside it. Set 2 is one 7.5-inch cell for
    // the description lines. Set 3 is the parts row of 1.0, 1.5 and 2.5-inch cells. Later steps
    // switch between them by number.
    engine.ClearTabs();
    engine.SetTab(0.5, Justify::Right, 2.3, CellMargin, BoxAll, 0);
    engine.SetTab(TabNext, Justify::Left, 5.0, CellMargin, BoxAll, 0);
    engine.SaveTabs(1);
    engine.ClearTabs();
    engine.SetTab(0.5, Justify::Left, 7.5, CellMargin, BoxAll, 0);
    engine.SaveTabs(2);
    engine.ClearTabs();
    engine.SetTab(0.5, Justify::Center, 1.0, CellMargin, BoxAll, 0);
    engine.SetTab(TabNext, Justify::Center, 1.5, CellMargin, BoxAll, 0);
    engine.SetTab(TabNext, Justify::Left, 2.5, CellMargin, BoxAll, 0);
    engine.SaveTabs(3);
    engine.RestoreTabs(1);
    // With no work order, the sheet ends after the tabs are set and prints nothing.
    if (wo.isEmpty())
        return;
    auto value = [&wo](const char *field) { return TrimTrailing(wo.field(QString::fromLatin1(field)).asString()); };

    engine.CrLf();
    // Each pair prints its label in the first cell of set 1 and the trimmed field value in the
    // second, one line per pair.
    const std::pair<const char *, const char *> rows[] = {
        {"Task : ", "task"},         {"Work Order Type : ", "wotype"}, {"Failure Type : ", "failcode"},
        {"Work order Originator : ", "creator"}, {"Date Created : ", "created"}, {"Assign to Trade : ", "Trade"},
    };
    for (const auto &[label, field] : rows) {
        engine.PrintTab(QString::fromLatin1(label));
        engine.PrintTab(value(field));
        engine.CrLf();
    }
    engine.CrLf();
    // The equipment name stands on its own line at 0.5 inch, outside the tab cells.
    engine.PrintLeft(value("equipname"), 0.5);
    engine.CrLf();
    engine.CrLf();

    engine.PrintLeft(QStringLiteral("Description of Work."), 0.5);
    engine.CrLf();
    engine.RestoreTabs(2);
    // Each line of the completedesc memo goes into the single wide cell of set 2, trimmed at its
    // end.
    for (const QString &line : wo.field(QStringLiteral("completedesc")).memoLines()) {
        engine.PrintTab(TrimTrailing(line));
        engine.CrLf();
    }
    engine.CrLf();

    // Each attachment is printed by the program its type opens with; a line each.
    bool attached = false;
    // Blank lines of Notes are skipped, and every other line is taken as a path to print. One
    // extra empty line follows only when at least one path was sent.
    for (const QString &line : wo.field(QStringLiteral("Notes")).memoLines()) {
        const QString path = line.trimmed();
        if (path.isEmpty())
            continue;
        PrintDocument(path);
        engine.CrLf();
        attached = true;
    }
    if (attached)
        engine.CrLf();

    engine.RestoreTabs(1);
    engine.CrLf();
    engine.PrintLeft(QStringLiteral("Parts Resources Assigned. "), 0.5);
    engine.CrLf();
    engine.RestoreTabs(3);
    // The woid is read untrimmed and compared with each parts row's woid. walkCursor visits
    // woparts on its woid index, and the callback skips rows whose first field differs, so only
    // this work order's units, part number and short description print.
    const QString woid = wo.field(QStringLiteral("woid")).asString();
    walkCursor(tables.cursor(QStringLiteral("woparts"), QStringLiteral("woid")),
               {QStringLiteral("woid"), QStringLiteral("woinvunits"), QStringLiteral("woinvnumber"),
                QStringLiteral("woinvsdesc")},
               [&](const RecordView &row) {
                   if (row.text(0) != woid)
                       return;
                   engine.PrintTab(TrimTrailing(row.text(1)));
                   engine.PrintTab(TrimTrailing(row.text(2)));
                   engine.PrintTab(TrimTrailing(row.text(3)));
                   engine.CrLf();
               });
    // Set 1 is restored again, leaving the tabs as the sheet began with them.
    engine.RestoreTabs(1);
}

ReportDecl workOrderSheet()
{
    ReportDecl d = report("W O R K  O R D E R [ {record:woid} ] ", Orientation::Portrait, BodyFunction(printSheet));
    // The sheet prints no footer and uses the preset printer.
    d.noFooter = true;
    d.presetPrinter = true;
    // The work order in hand: the screen's cursor, or on the command line the one --record names.
    d.recordTable = QStringLiteral("workorder");
    return d;
}

} // namespace

const std::vector<WoList> &workOrderLists()
{
    using B = BoxId;
    // Each entry holds a name suffix, a number, two captions, two box-id lists, the open and
    // closed titles, its filters and its middle columns. For example, "-between-dates" yields two
    // reports named open-work-orders-between-dates and closed-work-orders-between-dates, both
    // filtered on created between from and to.
    static const std::vector<WoList> lists = {
        {"", 0, "All Work Orders", "All Closed Work Orders", {}, {}, "All Open WorkOrder Listing ",
         "All Closed WorkOrder Listing ", {}, middle(ByIssued)},
        {"-by-date", 1, "All Work Orders By a Date", "All Closed Work Orders By a Date", {B::getdingledate},
         {B::acwsingle}, "All Open WorkOrder Listing for [{date} ]", "All Closed WorkOrder Listing for [{date} ]",
         {test(T::DateOn, "created", Param::FromKey)}, middle(ByWarranty)},
        {"-between-dates", 2, "All Work Orders Between Dates", "All Closed Work Orders Between Dates",
         {B::getstartdate, B::getenddate}, {B::acwstartdate, B::acwenddate},
         "All Open WorkOrder Listing between [{from} ] and [ {to} ]",
         "All Closed WorkOrder Listing between [{from} ] and [ {to} ]",
         {test(T::DateBetween, "created", Param::FromKey, Param::ToKey)}, middle(ByWarranty)},
        {"-by-equipment", 3, "All Work Orders By Equipment", "All Closed Work Orders By Equipment",
         {B::getbyequipment}, {B::acwbyequipment}, "Work Order Listing for Equipment [ {choice} ] ",
         "Closed Work Order Listing for Equipment [ {choice} ] ", {test(T::IdEquals, "equipid", Param::EquipId)},
         middle(ByIssued)},
        {"-by-type", 4, "All Work Orders By Work Order Type", "All Closed WO By Work Order Type", {B::getbywotype},
         {B::acwbywotype}, "Work Order by [ {choice} ] Listing", "Closed Work Order by [ {choice} ] Listing",
         {test(T::Equals, "wotype", Param::Choice)}, middle(ByType)},
        {"-by-failure-code", 5, "All Work Orders By Failure Code", "All Closed Work Orders By Failure Code",
         {B::getbyfailcode}, {B::acwbyfailcode}, "Work Order by [ {choice} ] Listing",
         "Closed Work Order by [ {choice} ] Listing", {test(T::Equals, "failcode", Param::Choice)},
         middle(ByFailCode)},
        {"-by-originator", 6, "All Work Order By Originator", "All Closed Work Order By Originator",
         {B::getbyoriinator}, {B::acworiginator}, "Work Order's by [ {choice} ] Listing",
         "Closed Work Order's by [ {choice} ] Listing", {test(T::Equals, "creator", Param::Choice)},
         middle(ByPerson)},
        {"-by-trade", 7, "All Work Orders By Trade", "All  Closed Work Orders By Trade", {B::getbytrade},
         {B::acwbytrade}, "Work Order's by [ {choice} ] Listing", "Closed Work Order's by [ {choice} ] Listing",
         {test(T::Equals, "Trade", Param::Choice)}, middle(ByPerson)},
    };
    return lists;
}

// The suffix is appended as it stands, so the first entry, with its empty suffix, gives plain
// open-work-orders and closed-work-orders.
QString openWoName(const WoList &l) { return QStringLiteral("open-work-orders") + QLatin1String(l.suffix); }
QString closedWoName(const WoList &l) { return QStringLiteral("closed-work-orders") + QLatin1String(l.suffix); }

const ReportDecls &workOrderReports()
{
    // The map is built on the first call and kept. emplace never replaces, so a later entry with a
    // name already present would leave the first declaration in place.
    static const ReportDecls d = [] {
        ReportDecls m = {
            {"work-requests", workRequests()},
            {"work-order-sheet", workOrderSheet()},
        };
        for (const WoList &l : workOrderLists()) {
            m.emplace(openWoName(l), workOrderList(l, false));
            m.emplace(closedWoName(l), workOrderList(l, true));
        }
        return m;
    }();
    return d;
}

} // namespace tamsel::reports
