// Leaving a report parameter box with any text, as the Reports screen and `tamsel-cli report`
// do.  The first byte chooses the box, the second the date style; the rest is the text.  The
// equipment boxes look up a small database made once.
#include "app/helpers.h"
#include "app/session.h"
#include "data/database.h"
#include "data/tablecursor.h"
#include "fuzzsupport.h"
#include "reports/reportparams.h"
#include "reports/reporttables.h"

#include <QTemporaryDir>
#include <memory>

using namespace tamsel;
using namespace tamsel::reports;

namespace {

// A temporary directory holding a new SQLite database with four equipment rows, two of which share
// the description "PUMP A", and the ReportTables built over that database.
struct Plant {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    std::unique_ptr<ReportTables> tables;
    Plant()
    {
        db = Database::createSqlite(dir.filePath(QStringLiteral("CMMS.ABS")));
        TableCursor equipment(*db, QStringLiteral("equipment"));
        equipment.open();
        const char *const rows[][2] = {{"P-01", "PUMP A"}, {"B-01", "BOILER"}, {"P-02", "PUMP A"}, {"Z-9", "ZZ TOP"}};
        for (const auto &row : rows) {
            equipment.insert();
            equipment.field(QStringLiteral("equipcode")).setAsString(QString::fromLatin1(row[0]));
            equipment.field(QStringLiteral("description")).setAsString(QString::fromLatin1(row[1]));
            equipment.post();
        }
        tables = std::make_unique<ReportTables>(*db);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::app();
    // Built once on the first input and reused by every later one.
    static Plant plant;
    // Fewer than two bytes cannot choose both the box and the date style.
    if (size < 2)
        return 0;
    const std::vector<BoxRule> &rules = boxRules();
    // Any byte maps to a rule; with 3 rules, byte 7 picks rules[1].
    const BoxRule &rule = rules[data[0] % rules.size()];
    DateStyle style;
    style.order = DateOrder(data[1] % 5);
    // For example, 0x0B gives order 1 with two-digit years, because its 0x08 bit is set.
    style.fourDigitYears = (data[1] & 0x08) == 0;
    setDateStyle(style);
    const QString shown = fuzz::text(data + 2, size - 2);

    // Clears the session so that keys left by the previous input cannot satisfy the checks below.
    resetSession();
    const BoxExit exit = leaveBox(rule, shown, *plant.tables);
    // A box is accepted exactly when it refuses nothing.
    FUZZ_CHECK(exit.accepted == (exit.refusal == BlankRule::NoCheck), shown);
    if (exit.accepted && rule.kind == BoxKind::Date) {
        // An accepted date box stores the trimmed text's date as a yyyyMMdd key in the From or To
        // key it sets.
        const QString key = (rule.sets & ParamFrom) ? session().ReportFromKey : session().ReportToKey;
        if (rule.sets & (ParamFrom | ParamTo))
            FUZZ_CHECK(key == DateFromText(TrimTrailing(shown)).toString(QStringLiteral("yyyyMMdd")), key);
    }
    // The box reports an equipment match exactly when a nonzero equipment id was stored.
    if (exit.accepted && (rule.sets & ParamEquipId))
        FUZZ_CHECK(exit.equipmentFound == (session().ReportEquipId != 0), shown);
    return 0;
}
