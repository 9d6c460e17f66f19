#pragma once
// `tamsel-cli outline [--out FILE]`: rebuilds the equipment outline from the database, the
// same bytes the equipment tree screen's Refresh (Yes) writes, so a plant can rebuild it from
// a script after importing machines.  Without --out the outline file beside the program.  The
// command declares itself as outlineCommand() (listed in cli/clicommands.cpp): 0 when written,
// 2 for a bad request, 1 when the database cannot be read or the file cannot be written.
