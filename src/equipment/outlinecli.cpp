/*
 * Declares the outline command for the command-line tool. Its run lambda picks the output file,
 * opens the database read-only, checks the output path, writes the outline from the equipment and
 * parts-list tables, and reports how many lines of each kind it wrote. The lambda takes the parsed
 * arguments and the context, which holds the paths, the database opener and the output stream.
 */
#include "equipment/outlinecli.h"
#include "cli/clicommand.h"
#include "app/settings.h"
#include "data/database.h"
#include "equipment/outline.h"
#include <QFileInfo>
#include <QTextStream>

namespace tamsel {

CliCommand outlineCommand()
{
    return {.name = "outline",
            .text = "Rebuild the equipment tree outline from the machines and their parts lists, as the Equipment Tree "
                    "screen's Refresh does.",
            .options = {{"--out FILE", "the file written (equiplist.txt in the data folder without it)",
                         CliPresence::Optional}},
            .run = [](const CliArgs &a, CliContext &c) {
                // Without --out, the file is the equipment list file from the context's paths. An
                // --out given with an empty value is caught by the check below.
                const QString file = a.has(QStringLiteral("--out")) ? a.value(QStringLiteral("--out"))
                                                                    : c.paths.equipListFile;
                if (file.isEmpty())
                    throw CliError{QStringLiteral("--out must name a file")};
                auto db = c.openDatabase(Database::OpenMode::ReadOnly);
                requireOutputPath(QStringLiteral("--out"), file);
                const OutlineCount n = writeEquipmentOutline(*db, file);
                // The counts choose singular or plural: 1 machine with 3 components prints "(1
                // machine, 3 components)".
                c.out << "Wrote the equipment outline (" << n.machines << (n.machines == 1 ? " machine, " : " machines, ")
                      << n.components << (n.components == 1 ? " component" : " components") << ") to "
                      << QFileInfo(file).absoluteFilePath() << "\n";
                return int(CliDone);
            }};
}

} // namespace tamsel
