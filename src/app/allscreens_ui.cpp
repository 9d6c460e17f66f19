#include "app/allscreens_ui.h"
#include "admin/picklistscrn.h"
#include "app/screens.h"
#include "reports/reportscrn.h"

namespace tamsel {

// A screen without a maker answers that it is not available in this version.
void registerAllScreens()
{
    registerScreenMaker(ScreenId::PickList, makePicklistScreen);
    registerScreenMaker(ScreenId::Reports, [](Database &db, QWidget *mainWindow) -> ScreenOpener {
        auto *screen = new Treportsscreen(db, mainWindow);
        return [screen] { screen->exec(); };
    });
}

} // namespace tamsel
