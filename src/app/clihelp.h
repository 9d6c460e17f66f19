#pragma once
// tamsel-cli's help: one entry per command (its synopsis and what it and each option do),
// printed by `tamsel-cli --help` (every command) and `tamsel-cli COMMAND --help` (one).

#include <QString>
#include <QStringList>
#include <vector>

namespace tamsel {

struct CliOptionHelp {
    QString option;         // "--out FILE.pdf|FILE.txt"
    QString text;
};

struct CliCommandHelp {
    QString name;           // "report"
    QString synopsis;       // "report NAME [--from MM/DD/YYYY] ... --out FILE.pdf|FILE.txt"
    QString text;           // what the command does
    std::vector<CliOptionHelp> options;
};

const std::vector<CliCommandHelp> &cliCommands();
// The help of every command, with the options every command takes.
QString cliHelpText();
// The help of one command, or empty when there is no such command.
QString cliCommandHelpText(const QString &command);
// "tamsel-cli VERSION".
QString cliVersionText();
// What the arguments (without the program) ask of the help: true and the text to print when
// they are --help, -h, --version or COMMAND --help|-h (wherever --help stands).
bool cliHelpRequest(const QStringList &arguments, QString &text);

} // namespace tamsel
