#pragma once
// `tamsel-cli serve`: the web page for work requests from a phone and a tradesman's open work
// orders.  Its command lives here, in the web library that only tamsel-cli links, and joins the
// command list when the program starts.

namespace tamsel {

struct CliCommand;
CliCommand serveCommand();

// Adds `serve` to tamsel-cli's commands (cli/clicommands.h, addCliCommand).
void registerWebCommands();

} // namespace tamsel
