#pragma once
// The stores listings as declarations: the inventory (a quick one-line list, a complete list
// with the long description and where-used notes under each item, the stock levels against
// the minimum and maximum, the quick list for one supplier) and the suppliers and contractors
// (a quick one-line list, a card per supplier).  The inventory listings are landscape, with
// the date at 0.2 inch and the page number ending at 10 inches.  The Reports screen, the
// inventory screen and the supplier screen run them over their own cursors.

#include "reports/reportbuilders.h"

namespace tamsel::reports {

// The family's declarations by catalogue name ("inventory-quick-list" ...).
const ReportDecls &storesReports();

// A listing by what it lists, for the screens and tests that name the listing, not the report.
enum class StoresListing {
    InventoryQuick,          // "Quick Inventory Listing"
    InventoryComplete,       // "Complete Inventory Listing"
    InventoryLevels,         // "On Hand/On Order VS Min/Max Listing"
    InventoryBySupplier,     // "Listing for Supplier <name>." on the date line
    SupplierQuick,           // "Supplier / Contractor Quick Listing"
    SupplierCards,           // "Full Supplier/Contractor Listing", landscape (Reports screen)
    SupplierCardsPortrait,   // the same cards, portrait (supplier screen)
};

QString storesReportName(StoresListing listing);   // "inventory-quick-list" ...
const ReportDecl &storesListingDecl(StoresListing listing);

// The stock-level check of one item: stock is on hand plus on order, measured against the
// maximum ("Level too Low.", "Level too High.", "Level Perect.") and then the minimum (at or
// below it, "Level At or Below Minium." is added and the difference is stock less minimum).
struct StockLevel {
    qint64 difference = 0;
    QString message;
};
StockLevel stockLevel(qint64 onHand, qint64 onOrder, qint64 minimum, qint64 maximum);

} // namespace tamsel::reports
