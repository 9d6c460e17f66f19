/*
 * Equipment-screen rules that need none of its widgets. It holds the table of tabs, with lookups
 * by tab or by ScreenSelector value, and builds title lines. Small write helpers put a cursor into
 * edit or insert, set fields and post. Checks on the machine in hand say whether one is selected
 * and whether it can be deleted, and machines can be looked up by equipment code.
 */
#include "equipment/equiprules.h"
#include "app/filesafety.h"
#include "app/helpers.h"
#include "data/schema.h"
#include "data/tablecursor.h"
#include <QRegularExpression>
#include <QStringList>
#include <functional>

namespace tamsel {

const std::vector<EquipTabIdentity> &equipTabs()
{
    using T = EquipTab;
    // Each entry holds the tab, its caption, a title with a {description} placeholder, the
    // ScreenSelector values that open it, and its sheet and title object names. An empty selector
    // list means no selector opens the tab, and an empty title means no title line.
    static const std::vector<EquipTabIdentity> tabs = {
        {T::Equipment, "  Equipment", "Equipment Information", {{0}}, "sTabSheet1", "TitleLabel1"},
        {T::Alarms, "  Alarms ", " Alarms for Equipment {description} . ", {{1}}, "sTabSheet2", "TitleLabel2"},
        {T::Log, "  Log ", " Equipment Log for Equipment {description} . ", {{2}}, "sTabSheet3", "TitleLabel3"},
        {T::PartsList, "  Parts List ", " Parts List for Equipment {description} . ", {{3}}, "sTabSheet4",
         "TitleLabel4"},
        {T::MasterPM, "  Master PM List ", " Master PM List for Equipment {description} . ", {{4}}, "sTabSheet5",
         "TitleLabel5"},
        {T::IssuedPM, "  Issued PM's", "", {{5}}, "sTabSheet6", "TitleLabel6"},
        {T::ClosedPM, "  Closed PM's", "", {}, "sTabSheet7", "TitleLabel7"},
        {T::WorkOrders, "  Work Orders ", " Generate a Work Order for Equipment {description} .", {{6}, {8, true}},
         "sTabSheet8", "TitleLabel8"},
        {T::Meters, "  Meters ", " Meters for Equipment {description} . ", {}, "metersTabSheet", "metersTitleLabel"},
    };
    return tabs;
}

const EquipTabIdentity &equipTabIdentity(EquipTab tab)
{
    for (const EquipTabIdentity &t : equipTabs())
        if (t.tab == tab)
            return t;
    // Reached only for a tab value that has no entry in the table.
    throw TamselError(QStringLiteral("The equipment screen has no tab %1.").arg(int(tab)));
}

QString equipTabCaption(EquipTab tab) { return equipTabIdentity(tab).caption; }

QString workOrderTabCaption(WorkOrderTab tab)
{
    static const char *const captions[] = {"Open a Work Order", "Assign Parts", "Assign Trades",
                                           "Close Work Order"};
    // Indexed by the enum's integer value; only values 0 to 3 have a caption.
    return QString::fromLatin1(captions[int(tab)]);
}

std::optional<TabChoice> tabForSelector(int selector)
{
    // The first match in table order wins. Selector 6 gives Work Orders with openWorkOrder false,
    // and 8 gives the same tab with it true.
    for (const EquipTabIdentity &t : equipTabs())
        for (const TabSelector &s : t.selectors)
            if (s.value == selector)
                return TabChoice{t.tab, s.openWorkOrder};
    return std::nullopt;
}

QString equipTabTitle(const EquipTabIdentity &tab, const QString &description)
{
    // Replaces on a copy, so the static title is left unchanged. For example, description
    // "DEB-IF-001   " gives " Alarms for Equipment DEB-IF-001 . ".
    return QString(tab.title).replace(QStringLiteral("{description}"), TrimTrailing(description));
}

QString equipTabTitle(EquipTab tab, const QString &description)
{
    return equipTabTitle(equipTabIdentity(tab), description);
}

void editOrInsert(TableCursor &cursor)
{
    // A row already being edited or inserted is left as it is, so values typed into it are kept.
    if (cursor.state() == TableCursor::State::Edit || cursor.state() == TableCursor::State::Insert)
        return;
    // An empty table gets a new row; otherwise the current row is edited.
    if (cursor.isEmpty())
        cursor.insert();
    else
        cursor.edit();
}

namespace {

// Edit, set, post; a refused post cancels the edit and the error goes on.
void writeAndPost(TableCursor &cursor, const std::function<void()> &set)
{
    editOrInsert(cursor);
    try {
        set();
        cursor.post();
    } catch (...) {
        // A throw from the setter or from the post cancels the edit before the error goes on, so
        // the cursor is never left half-written.
        cursor.cancel();
        throw;
    }
}

} // namespace

void appendAttachment(TableCursor &cursor, const QString &field, const QString &path)
{
    // An attachment is opened by the desktop later: the database file is never one.
    refuseGuardedFile(path, QStringLiteral("an attachment"));
    writeAndPost(cursor, [&] {
        Field f = cursor.field(field);
        QStringList lines = f.memoLines();
        // A list that ends in a line break holds no empty last entry.
        while (!lines.isEmpty() && lines.back().isEmpty())
            lines.removeLast();
        lines << path;
        // Lines are joined with CR LF: the entries "a" and "b" plus a new path "c" are stored as
        // "a\r\nb\r\nc".
        f.setValue(lines.join(QStringLiteral("\r\n")));
    });
}

void copyMachineIntoPart(TableCursor &parts, TableCursor &equipment)
{
    // With no open, non-empty equipment table, the part's code and description are set to empty
    // strings.
    const bool machine = equipment.isOpen() && !equipment.isEmpty();
    const QString code = machine ? equipment.field("equipcode").value().toString() : QString();
    const QString desc = machine ? equipment.field("description").value().toString() : QString();
    editOrInsert(parts);
    parts.field("equipcode").setValue(code);
    parts.field("equipdesc").setValue(desc);
    parts.post();
}

void setPartStockNumber(TableCursor &parts, const QString &stockNumber)
{
    editOrInsert(parts);
    parts.field("stocknumber").setAsString(stockNumber);
    parts.post();
}

QString workAreaText(const QString &equipCode, const QString &description, const QString &leafText)
{
    // Code and description lose only trailing spaces, while the leaf text is trimmed at both ends
    // and follows with no space. For example, "DEB-IF-001 ", "Debarker Infeed " and " Motor" give
    // "[ DEB-IF-001 ] or [ Debarker Infeed ]Motor".
    return "[ " + TrimTrailing(equipCode) + " ] or [ " + TrimTrailing(description) + " ]" + leafText.trimmed();
}

void setWorkArea(TableCursor &workorder, const QString &text)
{
    editOrInsert(workorder);
    workorder.field("equipname").setAsString(text);
    workorder.post();
}

} // namespace tamsel

namespace tamsel {

const QString NoMachineText =
    QStringLiteral("There is no Equipment in hand.  Add or select the Equipment first.");

void requireMachineInHand(TableCursor &equipment)
{
    // A machine still being inserted is refused too, the same as having none.
    if (!equipment.isOpen() || equipment.isEmpty() || equipment.state() == TableCursor::State::Insert)
        throw TamselError(NoMachineText);
}

void checkMachineDeletable(Database &db, qint64 equipid)
{
    struct Kind {
        const char *table, *one, *many;
    };
    static const Kind kinds[] = {
        {"alarm", "Alarm", "Alarms"},
        {"assetlog", "Log entry", "Log entries"},
        {"partslist", "Parts List row", "Parts List rows"},
        {"masterpm", "Master PM", "Master PMs"},
        {"pmissue", "Issued PM", "Issued PMs"},
        {"workorder", "Work Order", "Work Orders"},
    };
    QStringList held;
    for (const Kind &k : kinds) {
        // Each dependent table is opened on its equipid index, filtered to this machine and
        // counted.
        TableCursor rows(db, QString::fromLatin1(k.table), QStringLiteral("equipid"));
        rows.setFilter(QStringLiteral("equipid"), equipid);
        rows.open();
        const qint64 n = rows.recordCount();
        if (n > 0)
            held << QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(n == 1 ? k.one : k.many));
    }
    if (held.isEmpty())
        return;
    // The last item is joined with "and", the rest with commas. For example, 2 alarms, 1 log entry
    // and 3 work orders give "2 Alarms, 1 Log entry and 3 Work Orders"; a single item stands
    // alone.
    const QString last = held.takeLast();
    const QString list = held.isEmpty() ? last : held.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
    throw TamselError(QStringLiteral("This Equipment still has %1.  Delete them before deleting the Equipment.")
                          .arg(list));
}

QString hoursMinutesAsNumber(const QString &typed)
{
    // Accepts "h:mm" or "h:m" with spaces allowed around each part. "1:5" gives "1.05" and "12:30"
    // gives "12.30", so the result is minutes after a dot, not decimal hours. Minutes over 59, or
    // any other text, come back unchanged.
    static const QRegularExpression hm(QStringLiteral("^\\s*(\\d+)\\s*:\\s*(\\d{1,2})\\s*$"));
    const QRegularExpressionMatch m = hm.match(typed);
    if (!m.hasMatch() || m.captured(2).toInt() > 59)
        return typed;
    return m.captured(1) + QLatin1Char('.') + m.captured(2).rightJustified(2, QLatin1Char('0'));
}

QHash<QString, qint64> machinesByCode(Database &db)
{
    QHash<QString, qint64> machines;
    db.select(QStringLiteral("SELECT equipid, equipcode FROM equipment") +
                  db.indexOrderSql(*findTable(QStringLiteral("equipment")), QStringLiteral("IndexName")),
              {}, [&](const Database::Row &r) {
                  // Codes are trimmed. When two machines share a code, the first in IndexName
                  // order keeps it.
                  const QString code = r.text(1).trimmed();
                  if (!machines.contains(code))
                      machines.insert(code, r.integer(0));
              });
    return machines;
}

std::optional<qint64> machineByCode(Database &db, const QString &code)
{
    // The whole map is rebuilt on each call, so every lookup reads every machine.
    const QHash<QString, qint64> machines = machinesByCode(db);
    const auto it = machines.constFind(code.trimmed());
    return it == machines.constEnd() ? std::nullopt : std::optional<qint64>(*it);
}

} // namespace tamsel
