#pragma once
// The database the program starts on: the one the settings or the command line name, a new
// default database on a first run, or, when that cannot be used, another file the user picks.

#include "app/settings.h"
#include "data/database.h"
#include <memory>

namespace tamsel {

// Opens the start-up database.  A first run (no database named, none there yet) creates the
// default one with its equipment outline; a named file must exist and is never replaced.  A
// database that cannot be used is reported through the dialogs (the message names the path
// and the cause) and nullptr comes back.
std::unique_ptr<Database> openStartDatabase(const AppPaths &paths);

// As openStartDatabase; when the database cannot be used and `mayChoose` is set, the user is
// asked to choose another file or quit, as often as it takes.  The file chosen becomes the
// session's database (setAppPaths).  nullptr: the user quit.
std::unique_ptr<Database> openOrChooseStartDatabase(const AppPaths &paths, bool mayChoose);

} // namespace tamsel
