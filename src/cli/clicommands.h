#pragma once
// tamsel-cli: the list of its commands and the run of one command line.

#include "cli/clicommand.h"
#include <QStringList>
#include <vector>

class QTextStream;

namespace tamsel {

// Every command, in the order the help lists them.
const std::vector<CliCommand> &cliCommands();
// Adds a command whose code lives above the core (the web page, linked into tamsel-cli only):
// its program adds it at start, before the list is read; it is listed after the others.  A
// name already listed is not added again.
void addCliCommand(CliCommand command);
// The command of that name, or null.
const CliCommand *findCliCommand(const QString &name);

// Runs one command line (the arguments after the program's name): the options every command
// takes (--database, --settings, anywhere before `--`), --help, --version, then the command by
// its declaration.  Messages go to `err`, results to `out`; the status is the command's.
// inputIsTerminal: standard input is a terminal (a password is then asked for without echo).
int runCli(const QStringList &arguments, QTextStream &in, QTextStream &out, QTextStream &err,
           bool inputIsTerminal = false);

} // namespace tamsel
