#include "app/allscreens_ui.h"
#include "admin/INCIDENTSCRN.h"
#include "admin/companyscrn.h"
#include "admin/dailylogscrn.h"
#include "admin/employeescrn.h"
#include "admin/picklistscrn.h"
#include "app/screens.h"
#include "equipment/equipscrn.h"
#include "equipment/equiptreescrn.h"
#include "equipment/workreqscrn.h"
#include "reports/reportscrn.h"
#include "stores/inventoryscrn.h"
#include "stores/stockadjustscrn.h"
#include "stores/supplierscrn.h"

namespace tamsel {

// A screen without a maker answers that it is not available in this version.
void registerAllScreens()
{
    registerScreenMaker(ScreenId::PickList, makePicklistScreen);
    registerScreenMaker(ScreenId::Inventory, makeInventoryScreen);
    registerScreenMaker(ScreenId::Equipment, makeEquipmentScreen);
    registerScreenMaker(ScreenId::StockAdjust, makeStockAdjustScreen);
    registerScreenMaker(ScreenId::Supplier, makeSupplierScreen);
    registerScreenMaker(ScreenId::Company, makeCompanyScreen);
    registerScreenMaker(ScreenId::DailyLog, makeDailyLogScreen);
    registerScreenMaker(ScreenId::Employee, makeEmployeeScreen);
    registerScreenMaker(ScreenId::Incident, makeIncidentScreen);
    registerScreenMaker(ScreenId::EquipmentTree, makeEquipTreeScreen);
    registerScreenMaker(ScreenId::WorkRequest, makeWorkRequestScreen);
    registerScreenMaker(ScreenId::Reports, [](Database &db, QWidget *mainWindow) -> ScreenOpener {
        auto *screen = new Treportsscreen(db, mainWindow);
        return [screen] { screen->exec(); };
    });
}

} // namespace tamsel
