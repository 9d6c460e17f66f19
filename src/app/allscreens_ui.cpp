/*
 * Registers one modal screen maker for each ScreenId except None, giving every screen the command
 * table can open its own screen class. The gate returns only a ScreenId, and the main screen turns
 * that id into a window through these makers, so this must run before any command opens a screen.
 * Commands that name ScreenId::None, such as compacting or backing up the database, open no
 * window.
 */
#include "app/allscreens_ui.h"
#include "admin/INCIDENTSCRN.h"
#include "admin/companyscrn.h"
#include "admin/dailylogscrn.h"
#include "admin/employeescrn.h"
#include "admin/picklistscrn.h"
#include "app/aboutscrn.h"
#include "app/screens.h"
#include "app/skinscrn.h"
#include "equipment/equipscrn.h"
#include "equipment/equiptreescrn.h"
#include "equipment/workreqscrn.h"
#include "reports/reportscrn.h"
#include "stores/inventoryscrn.h"
#include "stores/purchasescrn.h"
#include "stores/stockadjustscrn.h"
#include "stores/supplierscrn.h"

namespace tamsel {

// A screen without a maker answers that it is not available in this version.
void registerAllScreens()
{
    registerScreenMaker(ScreenId::PickList, makeModalScreen<Tpicklistscreen>);
    registerScreenMaker(ScreenId::Inventory, makeModalScreen<Tinventoryscreen>);
    // The Equipment screen is opened by many commands with different ScreenSelector values, all
    // through this one maker.
    registerScreenMaker(ScreenId::Equipment, makeModalScreen<Tequipmentscreen>);
    registerScreenMaker(ScreenId::StockAdjust, makeModalScreen<Tstockadjustscreen>);
    registerScreenMaker(ScreenId::Supplier, makeModalScreen<Tsupplierscreen>);
    registerScreenMaker(ScreenId::PurchaseOrders, makeModalScreen<Tpurchaseorderscreen>);
    registerScreenMaker(ScreenId::Company, makeModalScreen<Tcompanyscreen>);
    registerScreenMaker(ScreenId::DailyLog, makeModalScreen<Tdailylogscreen>);
    registerScreenMaker(ScreenId::Employee, makeModalScreen<Temployeescreen>);
    registerScreenMaker(ScreenId::Incident, makeModalScreen<Tincidentscreen>);
    registerScreenMaker(ScreenId::EquipmentTree, makeModalScreen<Tequiptree>);
    registerScreenMaker(ScreenId::WorkRequest, makeModalScreen<Tworrequestscreen>);
    registerScreenMaker(ScreenId::Reports, makeModalScreen<Treportsscreen>);
    registerScreenMaker(ScreenId::Skins, makeModalScreen<Tskinchange>);
    // The three About windows are reachable without any right, because their table entries list
    // none.
    registerScreenMaker(ScreenId::AboutAuthor, makeModalScreen<Taboutmescreen>);
    registerScreenMaker(ScreenId::AboutMaker, makeModalScreen<Taboutscreen>);
    registerScreenMaker(ScreenId::AboutProgram, makeModalScreen<Taboutprogram>);
}

} // namespace tamsel
