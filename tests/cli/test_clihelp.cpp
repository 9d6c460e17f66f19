// tamsel-cli's help: --help lists every command with its options, COMMAND --help one
// command wherever --help stands, --version the version; other arguments are no help.
#include <gtest/gtest.h>
#include "cli/clihelp.h"
#include "app/helpers.h"

using namespace tamsel;

namespace {

TEST(CliHelp, EachRequestGetsItsText)
{
    const struct {
        QStringList args;
        bool help;
        QString startsWith;
    } cases[] = {
        {{"--help"}, true, "usage: tamsel-cli [--database PATH] [--settings PATH] COMMAND [options]"},
        {{"-h"}, true, "usage: tamsel-cli [--database PATH] [--settings PATH] COMMAND [options]"},
        {{"--version"}, true, "tamsel-cli " + FileVersionText() + "\n"},
        {{"charge", "--help"}, true,
         "usage: tamsel-cli [--database PATH] [--settings PATH] charge --from FILE.csv --user NAME | charge --wo WOID"},
        {{"--database", "x.ABS", "issue-pms", "--due", "today", "-h"}, true,
         "usage: tamsel-cli [--database PATH] [--settings PATH] issue-pms [--due today|tomorrow] [--catch-up] "
         "[--reprint DATE] [--equipment CODE]"},
        {{"report", "--list"}, false, ""},
        {{"path"}, false, ""},
    };
    for (const auto &c : cases) {
        QString text;
        EXPECT_EQ(cliHelpRequest(c.args, text), c.help) << c.args.join(' ').toStdString();
        if (c.help)
            EXPECT_TRUE(text.startsWith(c.startsWith)) << c.args.join(' ').toStdString() << "\n" << text.toStdString();
        else
            EXPECT_TRUE(text.isEmpty()) << c.args.join(' ').toStdString();
    }
}

TEST(CliHelp, TheFullHelpDescribesEveryCommandAndOption)
{
    const QString all = cliHelpText();
    QStringList names;
    for (const CliCommandHelp &c : cliCommands()) {
        names << c.name;
        EXPECT_FALSE(c.text.isEmpty()) << c.name.toStdString();
        EXPECT_TRUE(all.contains("  " + c.synopsis + "\n")) << c.name.toStdString();
        for (const CliOptionHelp &o : c.options) {
            EXPECT_TRUE(c.synopsis.contains(o.option.section(' ', 0, 0))) << o.option.toStdString();
            EXPECT_TRUE(all.contains(o.option)) << o.option.toStdString();
        }
    }
    EXPECT_EQ(names, (QStringList{"init", "demo", "path", "paths", "master-password", "report", "labels", "adjust",
                                  "reorder", "order", "receive", "issue-pms", "pm-due", "meter", "digest", "charge",
                                  "backup", "export", "import", "kpi", "copy-db", "outline", "serve"}));
    EXPECT_TRUE(cliCommandHelpText("nothing").isEmpty());
}

} // namespace
