#include "reports/storesreports.h"

#include "app/helpers.h"

#include <map>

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

ColumnDecl column(const char *field, const char *title, double position, double width)
{
    ColumnDecl c;
    c.field = QString::fromLatin1(field);
    c.title = QString::fromLatin1(title);
    c.position = position;
    c.width = width;
    return c;
}

// A stock-level value worked out from on hand, on order, minimum and maximum.
ColumnDecl levelColumn(const char *title, double width, QString (*show)(const StockLevel &))
{
    ColumnDecl c = column("", title, TabNext, width);
    c.worked.fields = {QStringLiteral("inv_onHand"), QStringLiteral("inv_onorder"), QStringLiteral("inv_min"),
                       QStringLiteral("inv_max")};
    c.worked.rule = [show](const QVector<qint64> &n) { return show(stockLevel(n[0], n[1], n[2], n[3])); };
    return c;
}

ListDecl inventoryList()
{
    ListDecl l;
    l.table = QStringLiteral("inventory");
    l.index = QStringLiteral("indexname");
    return l;
}

// The inventory row: seven boxed cells from 0.8 inch.
QVector<ColumnDecl> inventoryRow()
{
    return {column("inv_number", "Part #", 0.8, 0.7),        column("inv_short_desc", "Short Desc.", TabNext, 2.9),
            column("inv_onHand", "On Hand", TabNext, 0.9),    column("inv_onorder", "On Order", TabNext, 0.9),
            column("inv_min", "Min", TabNext, 0.9),           column("inv_max", "Max", TabNext, 0.9),
            column("inv_location", "Location", TabNext, 2.3)};
}

ReportDecl inventoryReport(const char *title, ListDecl body)
{
    ReportDecl d;
    d.title = QString::fromLatin1(title);
    d.orientation = Orientation::Landscape;
    d.headerDatePosition = 0.2;
    d.headerPageNumberEnd = 10.0;
    d.body = std::move(body);
    return d;
}

ReportDecl quick()
{
    ListDecl l = inventoryList();
    l.columns = inventoryRow();
    return inventoryReport("Quick Inventory Listing", l);
}

// Each item's row, then its long description (from 0.8 inch) and its where-used notes (from
// 5.2 inches) line by line under it, then an empty line.
ReportDecl complete()
{
    ListDecl l = inventoryList();
    l.columns = inventoryRow();
    l.memos = {MemoDecl{QStringLiteral("inv_desc"), QStringLiteral("Long Description"), 0.8, 5.1},
               MemoDecl{QStringLiteral("inv_used_where"), QStringLiteral("Used Where?"), 5.2, 5.1}};
    l.blankLinesAfterRow = 1;
    return inventoryReport("Complete Inventory Listing", l);
}

ReportDecl levels()
{
    ListDecl l = inventoryList();
    l.columns = {column("inv_number", "Part #", 0.8, 0.7),
                 column("inv_short_desc", "Short Desc.", TabNext, 2.9),
                 column("inv_onHand", "OnHand", TabNext, 0.7),
                 column("inv_onorder", "OnOrder", TabNext, 0.7),
                 column("inv_min", "Min", TabNext, 0.7),
                 column("inv_max", "Max", TabNext, 0.7),
                 levelColumn("Diff.", 0.7, [](const StockLevel &s) { return IntText(s.difference); }),
                 levelColumn("Message", 2.2, [](const StockLevel &s) { return s.message; })};
    return inventoryReport("On Hand/On Order VS Min/Max Listing", l);
}

// The items whose trimmed supplier is the one picked; the others are passed over uncounted.
ReportDecl bySupplier()
{
    ListDecl l = inventoryList();
    l.columns = inventoryRow();
    l.filters = {FilterDecl{FilterTest::Equals, QStringLiteral("inv_sup"), Param::AltChoice}};
    ReportDecl d = inventoryReport("Listing for Supplier {alt}.", l);
    d.titleOnDateLine = true;
    return d;
}

ReportDecl supplierQuick()
{
    ListDecl l;
    l.table = QStringLiteral("supplier");
    l.index = QStringLiteral("indexname");
    l.columns = {column("sup_name", "Suplier", 0.2, 2),           column("sup_contact", "Contact", TabNext, 2),
                 column("sup_designation", "Designation", TabNext, 1.8), column("sup_telephone", "Phone", TabNext, 1.1),
                 column("sup_fax", "Fax", TabNext, 1.1),          column("sup_email", "Email", TabNext, 2.4)};
    ReportDecl d;
    d.title = QStringLiteral("Supplier / Contractor Quick Listing");
    d.orientation = Orientation::Landscape;
    d.body = l;
    return d;
}

// A card per supplier: a boxed label cell at 0.5 inch, 2.5 wide, the value beside it, 5 wide;
// the address and what it supplies line by line under the value; the rule closes each card, and
// a new page starts when fewer than 12 lines are left before the empty line that follows it.
ReportDecl supplierCards(Orientation orientation)
{
    CardDecl c;
    c.table = QStringLiteral("supplier");
    c.index = QStringLiteral("indexname");
    c.layout.left = 0.5;
    c.layout.labelWidth = 2.5;
    c.layout.valueWidth = 5.0;
    c.layout.linesLeftRule = 12;
    c.layout.closingRule = true;
    c.layout.breakBeforeBlankLines = true;
    auto line = [](const char *label, const char *field) {
        return CardLine{QString::fromLatin1(label), QString::fromLatin1(field)};
    };
    auto memo = [](const char *field) { return CardLine{QString(), QString::fromLatin1(field), Display::Text, true}; };
    c.lines = {line("Supplier/Contractor Name : ", "sup_name"),
               memo("sup_address"),
               line("Contact Person : ", "sup_contact"),
               line("Type of Service : ", "sup_designation"),
               line("Telephone : ", "sup_telephone"),
               line("Fax : ", "sup_fax"),
               memo("sup_provides"),
               line("Terms : ", "sup_terms"),
               line("Email : ", "sup_email"),
               line("Web Site : ", "sup_website")};
    ReportDecl d;
    d.title = QStringLiteral("Full Supplier/Contractor Listing");
    d.orientation = orientation;
    d.body = c;
    return d;
}

const std::map<StoresListing, ReportDecl> &decls()
{
    static const std::map<StoresListing, ReportDecl> d = {
        {StoresListing::InventoryQuick, quick()},
        {StoresListing::InventoryComplete, complete()},
        {StoresListing::InventoryLevels, levels()},
        {StoresListing::InventoryBySupplier, bySupplier()},
        {StoresListing::SupplierQuick, supplierQuick()},
        {StoresListing::SupplierCards, supplierCards(Orientation::Landscape)},
        {StoresListing::SupplierCardsPortrait, supplierCards(Orientation::Portrait)},
    };
    return d;
}

} // namespace

const ReportDecl &storesListingDecl(StoresListing listing) { return decls().at(listing); }

} // namespace tamsel::reports
