#include "equipment/outlinecli.h"
#include "app/helpers.h"
#include "data/database.h"
#include "equipment/outline.h"
#include <QFileInfo>
#include <QTextStream>

namespace tamsel {

int runOutlineCommand(const QString &databaseLocation, const QString &defaultFile, const QStringList &args,
                      QTextStream &out, QTextStream &err)
{
    QString file = defaultFile;
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args.at(i);
        if (a == QLatin1String("--out") && i + 1 < args.size() && !args.at(i + 1).isEmpty()) {
            file = args.at(++i);
        } else if (a.startsWith(QLatin1String("--out=")) && a.size() > 6) {
            file = a.mid(6);
        } else {
            err << "tamsel-cli: usage: tamsel-cli outline [--out FILE]   (default " << defaultFile << ")\n";
            err.flush();
            return 2;
        }
    }
    try {
        auto db = Database::open(databaseLocation, Database::OpenMode::ReadOnly);
        const OutlineCount n = writeEquipmentOutline(*db, file);
        out << "Wrote the equipment outline (" << n.machines << (n.machines == 1 ? " machine, " : " machines, ")
            << n.components << (n.components == 1 ? " component" : " components") << ") to "
            << QFileInfo(file).absoluteFilePath() << "\n";
        out.flush();
        return 0;
    } catch (const Error &e) {
        err << "tamsel-cli: " << e.text() << "\n";
    }
    err.flush();
    return 1;
}

} // namespace tamsel
