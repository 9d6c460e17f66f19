#pragma once
// `tamsel-cli copy-db --from SOURCE --to TARGET`: moves a plant between an SQLite file and a
// PostgreSQL server (either way), with progress lines on standard output.  The command
// declares itself as copyDbCommand() (listed in cli/clicommands.cpp): 0 when copied and
// checked; 2 for a bad request (refused target, missing option); 1 when the copy failed
// (nothing is kept on the target).
