#pragma once
// tamsel-cli's help and the manual pages, made from the commands' declarations: `tamsel-cli
// --help` (every command), `tamsel-cli COMMAND --help` (one), tamsel-cli.1 and tamsel.1.

#include "cli/clicommands.h"
#include <QString>
#include <QStringList>
#include <vector>

namespace tamsel {

using CliCommandHelp = CliCommand;
using CliOptionHelp = CliOption;

// The help of every command, with the options every command takes.
QString cliHelpText();
// The help of one command, or empty when there is no such command.
QString cliCommandHelpText(const QString &command);
// "tamsel-cli VERSION".
QString cliVersionText();
// What the arguments (without the program) ask of the help: true and the text to print when
// they are --help, -h, --version or COMMAND --help|-h (wherever --help stands).  An unknown
// COMMAND with --help is no help: true, the message in text and status 2.
bool cliHelpRequest(const QStringList &arguments, QString &text, int *status = nullptr);

// The manual pages in roff (man(7)): tamsel-cli(1) from the commands' declarations, tamsel(1)
// for the program with windows.
QString cliManPage();
QString programManPage();

} // namespace tamsel
