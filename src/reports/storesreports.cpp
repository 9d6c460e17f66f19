#include "reports/storesreports.h"
#include "reports/labels.h"

#include "app/helpers.h"

namespace tamsel::reports {

StockLevel stockLevel(qint64 onHand, qint64 onOrder, qint64 minimum, qint64 maximum)
{
    StockLevel level;
    const qint64 stock = onHand + onOrder;
    if (stock < maximum) {
        level.message = QStringLiteral("Level too Low.");
        level.difference = maximum - stock;
    } else if (stock > maximum) {
        level.message = QStringLiteral("Level too High.");
        level.difference = stock - maximum;
    } else {
        level.message = QStringLiteral("Level Perect.");
        level.difference = 0;
    }
    if (minimum >= stock) {
        level.message += QStringLiteral("Level At or Below Minium.");
        level.difference = stock - minimum;
    }
    return level;
}

namespace {

using namespace build;

// A stock-level value worked out from on hand, on order, minimum and maximum.
ColumnDecl levelColumn(const char *title, double width, QString (*show)(const StockLevel &))
{
    ColumnDecl c = column("", title, TabNext, width);
    c.worked.fields = {QStringLiteral("inv_onHand"), QStringLiteral("inv_onorder"), QStringLiteral("inv_min"),
                       QStringLiteral("inv_max")};
    c.worked.rule = [show](const QVector<qint64> &n) { return show(stockLevel(n[0], n[1], n[2], n[3])); };
    return c;
}

// The inventory row: seven boxed cells from 0.8 inch.
QVector<ColumnDecl> inventoryRow()
{
    return {column("inv_number", "Part #", 0.8, 0.7),        column("inv_short_desc", "Short Desc.", TabNext, 2.9),
            column("inv_onHand", "On Hand", TabNext, 0.9),    column("inv_onorder", "On Order", TabNext, 0.9),
            column("inv_min", "Min", TabNext, 0.9),           column("inv_max", "Max", TabNext, 0.9),
            column("inv_location", "Location", TabNext, 2.3)};
}

// The inventory listings: landscape, the date at 0.2 inch, the page number ending at 10 inches.
ReportDecl inventoryHeader(ReportDecl d)
{
    d.headerDatePosition = 0.2;
    d.headerPageNumberEnd = 10.0;
    return d;
}

ReportDecl inventoryReport(const char *title, ListDecl body)
{
    return inventoryHeader(report(title, Orientation::Landscape, std::move(body)));
}

// Each item's row, then its long description (from 0.8 inch) and its where-used notes (from
// 5.2 inches) line by line under it, then an empty line.
ListDecl complete()
{
    ListDecl l = list("inventory", "indexname", inventoryRow());
    l.memos = {memoUnder("inv_desc", "Long Description", 0.8, 5.1), memoUnder("inv_used_where", "Used Where?", 5.2, 5.1)};
    l.blankLinesAfterRow = 1;
    return l;
}

ListDecl levels()
{
    return list("inventory", "indexname",
                {column("inv_number", "Part #", 0.8, 0.7), column("inv_short_desc", "Short Desc.", TabNext, 2.9),
                 column("inv_onHand", "OnHand", TabNext, 0.7), column("inv_onorder", "OnOrder", TabNext, 0.7),
                 column("inv_min", "Min", TabNext, 0.7), column("inv_max", "Max", TabNext, 0.7),
                 levelColumn("Diff.", 0.7, [](const StockLevel &s) { return IntText(s.difference); }),
                 levelColumn("Message", 2.2, [](const StockLevel &s) { return s.message; })});
}

// The items whose trimmed supplier is the one picked (the others are passed over uncounted),
// the title on the date line.
ReportDecl bySupplier()
{
    ReportDecl d = inventoryReport("Listing for Supplier {alt}.",
                                   list("inventory", "indexname", inventoryRow(),
                                        {test(FilterTest::Equals, "inv_sup", Param::AltChoice)}));
    d.titleOnDateLine = true;
    return d;
}

// A card per supplier: a boxed label cell at 0.5 inch, 2.5 wide, the value beside it, 5 wide;
// the address and what it supplies line by line under the value; the rule closes each card, and
// a new page starts when fewer than 12 lines are left before the empty line that follows it.
ReportDecl supplierCards(Orientation orientation)
{
    CardDecl c = cards("supplier", "indexname", 0.5, 2.5, 5.0,
                       {line("Supplier/Contractor Name : ", "sup_name"), memo("sup_address"),
                        line("Contact Person : ", "sup_contact"), line("Type of Service : ", "sup_designation"),
                        line("Telephone : ", "sup_telephone"), line("Fax : ", "sup_fax"), memo("sup_provides"),
                        line("Terms : ", "sup_terms"), line("Email : ", "sup_email"),
                        line("Web Site : ", "sup_website")});
    c.layout.linesLeftRule = 12;
    c.layout.closingRule = true;
    c.layout.breakBeforeBlankLines = true;
    return report("Full Supplier/Contractor Listing", orientation, c);
}

// The purchase order in hand: the screen's cursor, or on the command line the one --record names.
ReportDecl poSheet()
{
    ReportDecl d = titled("P U R C H A S E  O R D E R [ {record:po_id} ]", Orientation::Portrait);
    d.recordTable = QStringLiteral("purchorder");
    return d;
}

} // namespace

const ReportDecls &storesReports()
{
    static const ReportDecls d = {
        {"inventory-quick-list",
         inventoryReport("Quick Inventory Listing", list("inventory", "indexname", inventoryRow()))},
        {"inventory-full-list", inventoryReport("Complete Inventory Listing", complete())},
        {"stock-label", labelReport(QStringLiteral("Stock Item Label"), LabelKind::StockItem, true)},
        {"stock-labels", labelReport(QStringLiteral("Stock Item Labels"), LabelKind::StockItem, false)},
        {"inventory-levels", inventoryReport("On Hand/On Order VS Min/Max Listing", levels())},
        {"inventory-by-supplier", bySupplier()},
        {"supplier-quick-list",
         report("Supplier / Contractor Quick Listing", Orientation::Landscape,
                list("supplier", "indexname",
                     {column("sup_name", "Suplier", 0.2, 2), column("sup_contact", "Contact", TabNext, 2),
                      column("sup_designation", "Designation", TabNext, 1.8),
                      column("sup_telephone", "Phone", TabNext, 1.1), column("sup_fax", "Fax", TabNext, 1.1),
                      column("sup_email", "Email", TabNext, 2.4)}))},
        {"supplier-full-list", supplierCards(Orientation::Landscape)},
        {"supplier-full-list-portrait", supplierCards(Orientation::Portrait)},
        // The purchasing reports: their bodies are rules of the stores (registered at start).
        {"items-to-reorder", inventoryHeader(titled("Items To Reorder", Orientation::Landscape))},
        {"open-pos-by-supplier", titled("Open Purchase Orders By Supplier", Orientation::Landscape)},
        {"receipts-between-dates", titled("Receipts Between [{from} ] and [ {to} ]", Orientation::Landscape)},
        {"po-sheet", poSheet()},
    };
    return d;
}

QString storesReportName(StoresListing listing)
{
    switch (listing) {
    case StoresListing::InventoryQuick: return QStringLiteral("inventory-quick-list");
    case StoresListing::InventoryComplete: return QStringLiteral("inventory-full-list");
    case StoresListing::InventoryLevels: return QStringLiteral("inventory-levels");
    case StoresListing::InventoryBySupplier: return QStringLiteral("inventory-by-supplier");
    case StoresListing::SupplierQuick: return QStringLiteral("supplier-quick-list");
    case StoresListing::SupplierCards: return QStringLiteral("supplier-full-list");
    case StoresListing::SupplierCardsPortrait: return QStringLiteral("supplier-full-list-portrait");
    }
    return QString();
}

const ReportDecl &storesListingDecl(StoresListing listing) { return storesReports().at(storesReportName(listing)); }

} // namespace tamsel::reports
