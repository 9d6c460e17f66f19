/*
 * Keeps three process-wide maps keyed by screen: makers that build screens, openers that show
 * them, and one pending record row per screen. Makers are registered first.
 * createRegisteredScreens or registerScreensOnFirstShow then turns them into openers, walking
 * screenCreationOrder, and showScreen runs the opener. An id missing from that order never gets an
 * opener, even when it has a maker.
 */
#include "app/screens.h"
#include "app/dialogs.h"
#include "app/helpers.h"

#include <map>
#include <memory>

namespace tamsel {

namespace {
std::map<ScreenId, ScreenOpener> g_openers;
std::map<ScreenId, ScreenMaker> g_makers;
// A second request for the same screen before it is taken replaces the first row.
std::map<ScreenId, qint64> g_records;
}

void requestScreenRecord(ScreenId id, qint64 rowId) { g_records[id] = rowId; }

std::optional<qint64> takeScreenRecord(ScreenId id)
{
    auto it = g_records.find(id);
    if (it == g_records.end())
        return std::nullopt;
    const qint64 rowId = it->second;
    // The record is erased as it is taken, so it opens its screen once only.
    g_records.erase(it);
    return rowId;
}

void clearScreenRecords() { g_records.clear(); }

const std::vector<ScreenId> &screenCreationOrder()
{
    static const std::vector<ScreenId> order = {
        ScreenId::PickList, ScreenId::Company, ScreenId::DailyLog, ScreenId::Employee, ScreenId::Incident,
        ScreenId::Inventory, ScreenId::StockAdjust, ScreenId::Supplier, ScreenId::PurchaseOrders, ScreenId::Equipment,
        ScreenId::EquipmentTree, ScreenId::Skins, ScreenId::AboutMaker, ScreenId::AboutAuthor,
        ScreenId::AboutProgram, ScreenId::WorkRequest, ScreenId::Reports};
    return order;
}

void registerScreenMaker(ScreenId id, ScreenMaker maker) { g_makers[id] = std::move(maker); }

void createRegisteredScreens(Database &db, QWidget *mainWindow)
{
    for (ScreenId id : screenCreationOrder()) {
        auto it = g_makers.find(id);
        if (it != g_makers.end() && it->second)
            registerScreen(id, it->second(db, mainWindow));
    }
}

void registerScreensOnFirstShow(Database &db, QWidget *mainWindow)
{
    for (ScreenId id : screenCreationOrder()) {
        auto it = g_makers.find(id);
        if (it == g_makers.end() || !it->second)
            continue;
        // This pointer is shared by every call of this one opener, so the screen built on the
        // first successful show is reused; a failed make leaves it empty for the next try.
        auto made = std::make_shared<ScreenOpener>();
        registerScreen(id, [maker = it->second, made, &db, mainWindow] {
            if (!*made) {
                try {
                    *made = maker(db, mainWindow);
                } catch (const Error &e) {
                    dialogs().error(e.text());
                    return;
                }
            }
            (*made)();
        });
    }
}

void registerScreen(ScreenId id, ScreenOpener opener) { g_openers[id] = std::move(opener); }

bool hasScreen(ScreenId id)
{
    auto it = g_openers.find(id);
    return it != g_openers.end() && it->second;
}

QString screenNotAvailableText(ScreenId id)
{
    return QStringLiteral("The %1 screen is not available in this version.").arg(screenTitle(id));
}

void showScreen(ScreenId id, Dialogs &dlg)
{
    if (id == ScreenId::None)
        return;
    if (!hasScreen(id)) {
        dlg.message(screenNotAvailableText(id));
        return;
    }
    g_openers[id]();
}

void clearScreens()
{
    g_openers.clear();
    // g_records is left alone here; clearScreenRecords empties it.
    g_makers.clear();
}

} // namespace tamsel
