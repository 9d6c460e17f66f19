#pragma once
// `tamsel-cli backup`: a consistent copy of the plant's database while other copies keep
// working, and the check of a backup.  The command declares itself as backupCommand() (listed
// in cli/clicommands.cpp).
//
// --to FILE (a new file; an existing one is never overwritten: status 2) or --verify FILE.
// Status 0 done, 1 failed, 2 a bad request.
