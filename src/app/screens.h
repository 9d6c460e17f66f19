#pragma once
// The screens the main screen shows, by what they are.  The program creates each screen the
// first time it is shown and keeps it until the program ends; the registry keeps for each one
// how to show it modally.  A screen that has no maker registered yet shows
// "The <name> screen is not available in this version." instead.

#include "app/access.h"
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace tamsel {

class Database;
class Dialogs;

using ScreenOpener = std::function<void()>;
// Creates a screen (parented to the main window) and returns how to show it modally.
using ScreenMaker = std::function<ScreenOpener(Database &db, QWidget *mainWindow)>;

// The maker of a screen class built from (Database &, QWidget *parent): created once, owned
// by the main window, shown modally.
template <typename Screen>
ScreenOpener makeModalScreen(Database &db, QWidget *mainWindow)
{
    auto *screen = new Screen(db, mainWindow);
    return [screen] { screen->exec(); };
}

// The order in which screens are created after the main screen.
const std::vector<ScreenId> &screenCreationOrder();

void registerScreenMaker(ScreenId id, ScreenMaker maker);
// Calls every registered maker once, in the creation order (every screen made now).
void createRegisteredScreens(Database &db, QWidget *mainWindow);
// Registers every registered maker's screen to be made the first time it is shown, then kept:
// the program starts without building the screens nobody opens.  A screen that cannot be
// made says why in the error box, and is tried again at its next opening.
void registerScreensOnFirstShow(Database &db, QWidget *mainWindow);

void registerScreen(ScreenId id, ScreenOpener opener);
bool hasScreen(ScreenId id);
// Shows the screen modally, or says that it is not available.
void showScreen(ScreenId id, Dialogs &dlg);
QString screenNotAvailableText(ScreenId id);
void clearScreens();   // tests

// The record a screen puts in hand when it is next shown (a code scanned on the main screen
// opens its machine or item): the screen takes it as it shows; whoever asked clears what no
// screen took (the screen was refused).
void requestScreenRecord(ScreenId id, qint64 rowId);
std::optional<qint64> takeScreenRecord(ScreenId id);
void clearScreenRecords();

} // namespace tamsel
