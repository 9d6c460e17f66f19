#pragma once
// The purchasing reports whose bodies are rules of the stores: "Items To Reorder" (by supplier,
// with the units and value to order), the open purchase orders by supplier, the receipts
// between two dates and the purchase-order sheet (the order in hand, or --record PO).

namespace tamsel {

// Hands the four bodies to the report catalogue (called by registerCoreReports).
void registerPurchaseReports();

} // namespace tamsel
