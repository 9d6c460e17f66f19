// The equipment screen's rules without a window: the tab a ScreenSelector value opens, the
// tab title lines, attachment lists, the parts-list copies and the work area text.
#include <gtest/gtest.h>
#include "testsupport.h"
#include "app/helpers.h"
#include "data/tablecursor.h"
#include "equipment/equiprules.h"
#include <QSqlQuery>

using namespace tamsel;
using tamsel::test::TempDb;

namespace {

using tamsel::test::scalar;

} // namespace

// Selectors 0 to 6 open the tabs in order. Selector 8 also opens WorkOrders but sets
// openWorkOrder. Selectors 7, 9 and -1 give no tab.
TEST(EquipRules, SelectorChoosesTheTab)
{
    const struct {
        int selector;
        std::optional<EquipTab> tab;
        bool openWorkOrder;
    } cases[] = {
        {0, EquipTab::Equipment, false}, {1, EquipTab::Alarms, false},   {2, EquipTab::Log, false},
        {3, EquipTab::PartsList, false}, {4, EquipTab::MasterPM, false}, {5, EquipTab::IssuedPM, false},
        {6, EquipTab::WorkOrders, false}, {8, EquipTab::WorkOrders, true}, {7, std::nullopt, false},
        {9, std::nullopt, false},        {-1, std::nullopt, false},
    };
    for (const auto &c : cases) {
        const auto choice = tabForSelector(c.selector);
        // ASSERT stops at a mismatch, so *c.tab is only read when both the result and the expected
        // case hold a tab.
        ASSERT_EQ(choice.has_value(), c.tab.has_value()) << c.selector;
        if (choice) {
            EXPECT_EQ(choice->tab, *c.tab) << c.selector;
            EXPECT_EQ(choice->openWorkOrder, c.openWorkOrder) << c.selector;
        }
    }
}

// Equipment has a fixed title that ignores the description, IssuedPM and ClosedPM have none, and
// every other tab puts the description between "for Equipment " and " .". Only WorkOrders ends
// without a trailing blank.
TEST(EquipRules, TitleLinesAroundTheDescription)
{
    const struct {
        EquipTab tab;
        const char *withPump, *empty;
    } cases[] = {
        {EquipTab::Equipment, "Equipment Information", "Equipment Information"},
        {EquipTab::Alarms, " Alarms for Equipment PUMP 1 . ", " Alarms for Equipment  . "},
        {EquipTab::Log, " Equipment Log for Equipment PUMP 1 . ", " Equipment Log for Equipment  . "},
        {EquipTab::PartsList, " Parts List for Equipment PUMP 1 . ", " Parts List for Equipment  . "},
        {EquipTab::MasterPM, " Master PM List for Equipment PUMP 1 . ", " Master PM List for Equipment  . "},
        {EquipTab::WorkOrders, " Generate a Work Order for Equipment PUMP 1 .", " Generate a Work Order for Equipment  ."},
        {EquipTab::IssuedPM, "", ""},
        {EquipTab::ClosedPM, "", ""},
    };
    for (const auto &c : cases) {
        // Trailing blanks go, leading ones stay.
        EXPECT_EQ(equipTabTitle(c.tab, "PUMP 1   "), QString(c.withPump)) << int(c.tab);
        // A null description still keeps the blanks on both sides, so two spaces stand before the
        // period.
        EXPECT_EQ(equipTabTitle(c.tab, QString()), QString(c.empty)) << int(c.tab);
    }
    // Only trailing blanks are cut, so the two leading blanks plus the title's own space give
    // three before PUMP.
    EXPECT_EQ(equipTabTitle(EquipTab::Alarms, "  PUMP"), " Alarms for Equipment   PUMP . ");
}

// appendAttachment edits and posts by itself and leaves the cursor in Browse. The first path
// becomes the whole field, and each later one is joined after a CRLF.
TEST(EquipRules, AttachmentsAppendOneLineEach)
{
    TempDb t;
    tamsel::test::addRow(*t.db, "equipment", {{"equipcode", "P-1"}, {"description", "PUMP"}});
    TableCursor eq(*t.db, "equipment", "IndexName");
    eq.open();
    appendAttachment(eq, "attach", "/plant/attach/pump manual.pdf");
    EXPECT_EQ(eq.state(), TableCursor::State::Browse);
    EXPECT_EQ(scalar(*t.db, "SELECT attach FROM equipment").toString(), "/plant/attach/pump manual.pdf");
    appendAttachment(eq, "attach", "/plant/attach/wiring.dwg");
    EXPECT_EQ(scalar(*t.db, "SELECT attach FROM equipment").toString(),
              "/plant/attach/pump manual.pdf\r\n/plant/attach/wiring.dwg");

    // A list typed with a last line break still gets exactly one new line.
    eq.edit();
    // The stored list already ends in CRLF, yet the append below adds no empty line between the
    // two entries.
    eq.field("attach").setValue(QString("A.PDF\r\n"));
    eq.post();
    appendAttachment(eq, "attach", "/b.pdf");
    EXPECT_EQ(eq.field("attach").memoLines(), QStringList({"A.PDF", "/b.pdf"}));
}

// Another cursor posts after mine has read the row, so mine's edit is refused.
TEST(EquipRules, RefusedAttachmentCancelsTheEditAndGoesOn)
{
    TempDb t;
    tamsel::test::addRow(*t.db, "equipment", {{"equipcode", "P-1"}, {"attach", "OLD.PDF"}});
    TableCursor mine(*t.db, "equipment", "IndexName");
    mine.open();
    // Another copy changes the machine after this one read it.
    TableCursor other(*t.db, "equipment", "IndexName");
    other.open();
    other.edit();
    other.field("equipcode").setAsString("P-2");
    other.post();

    // The error passes to the caller, but mine is left in Browse with its edit cancelled, and the
    // stored attach keeps OLD.PDF.
    EXPECT_THROW(appendAttachment(mine, "attach", "/new.pdf"), DbError);
    EXPECT_EQ(mine.state(), TableCursor::State::Browse);
    EXPECT_EQ(scalar(*t.db, "SELECT attach FROM equipment").toString(), "OLD.PDF");
}

// copyMachineIntoPart copies the master's code and description into the parts row, takes equipid
// from the link, and posts.
TEST(EquipRules, PartsRowCopiesItsMachineAndTakesItsLink)
{
    TempDb t;
    tamsel::test::addRow(*t.db, "equipment", {{"equipcode", "EMPTY-1"}});
    tamsel::test::addRow(*t.db, "equipment", {{"equipcode", "P-7"}, {"description", "CHIPPER FEED"}});
    TableCursor eq(*t.db, "equipment", "IndexName");
    eq.open();
    TableCursor parts(*t.db, "partslist", "equipid");
    parts.open();
    parts.setMaster(&eq, "equipid", "equipid");

    // A machine with an empty description stores an empty copy.
    parts.insert();
    // The first row is EMPTY-1, whose description was never set, so the copied description reads
    // as empty.
    copyMachineIntoPart(parts, eq);
    EXPECT_EQ(scalar(*t.db, "SELECT equipdesc FROM partslist WHERE equipid = 1").toString(), "");
    EXPECT_EQ(scalar(*t.db, "SELECT equipcode FROM partslist WHERE equipid = 1").toString(), "EMPTY-1");

    // This moves to P-7 (equipid 2), and the detail follows it.
    eq.next();
    parts.insert();
    copyMachineIntoPart(parts, eq);
    EXPECT_EQ(parts.state(), TableCursor::State::Browse);
    EXPECT_EQ(scalar(*t.db, "SELECT equipid FROM partslist WHERE equipcode = 'P-7'").toInt(), 2);

    // The copies are taken again from the machine as it is now, unsaved changes included.
    eq.edit();
    eq.field("description").setAsString("CHIPPER INFEED");
    // No insert comes first here: the current parts row is updated and the row count stays 2. The
    // copy takes eq's description as it stands in the unposted edit.
    copyMachineIntoPart(parts, eq);
    EXPECT_EQ(scalar(*t.db, "SELECT equipdesc FROM partslist WHERE equipid = 2").toString(), "CHIPPER INFEED");
    EXPECT_EQ(scalar(*t.db, "SELECT COUNT(*) FROM partslist").toInt(), 2);

    // The same stores item may replace parts of several machines.
    setPartStockNumber(parts, "100200");
    // cancel drops the description edit before the master moves back to EMPTY-1, whose parts row
    // then takes the same stock number.
    eq.cancel();
    eq.first();
    setPartStockNumber(parts, "100200");
    EXPECT_EQ(scalar(*t.db, "SELECT COUNT(*) FROM partslist WHERE stocknumber = '100200'").toInt(), 2);
}

TEST(EquipRules, WorkAreaTextAndTheWorkOrderThatTakesIt)
{
    // Each piece is trimmed, the code and the description are bracketed with one blank inside, and
    // the part follows the closing bracket with no space.
    EXPECT_EQ(workAreaText("P-7   ", "CHIPPER FEED  ", "  MOTOR 100HP  "), "[ P-7 ] or [ CHIPPER FEED ]MOTOR 100HP");
    EXPECT_EQ(workAreaText("", "", "GEARBOX"), "[  ] or [  ]GEARBOX");

    TempDb t;
    tamsel::test::addRow(*t.db, "equipment", {{"equipcode", "P-7"}});
    TableCursor eq(*t.db, "equipment", "IndexName");
    eq.open();
    TableCursor wo(*t.db, "workorder", "equipid");
    wo.open();
    wo.setMaster(&eq, "equipid", "equipid");
    // No work order yet: one is made for the machine.
    setWorkArea(wo, "[ P-7 ] or [  ]MOTOR");
    EXPECT_EQ(scalar(*t.db, "SELECT COUNT(*) FROM workorder").toInt(), 1);
    EXPECT_EQ(scalar(*t.db, "SELECT equipid FROM workorder").toInt(), 1);
    setWorkArea(wo, "[ P-7 ] or [  ]PUMP");
    EXPECT_EQ(scalar(*t.db, "SELECT COUNT(*) FROM workorder").toInt(), 1);
    EXPECT_EQ(scalar(*t.db, "SELECT equipname FROM workorder").toString(), "[ P-7 ] or [  ]PUMP");
}

// The down time and the rows that belong to a machine, on each store.
class MachineRows : public tamsel::test::StoreTest {};
TAMSEL_BOTH_STORES(MachineRows);

TEST_P(MachineRows, DownTimeTypedAsHoursAndMinutesIsKeptAsHrMin)
{
    // typed -> what the field is given
    const struct {
        const char *typed, *read;
    } cases[] = {{"4:15", "4.15"}, {" 4:15 ", "4.15"}, {"4.15", "4.15"}, {"4:5", "4.05"}, {"12:00", "12.00"},
                 {"0:45", "0.45"}, {"4", "4"},       {"4:75", "4:75"}, {"4:15:00", "4:15:00"}, {"", ""}};
    // "H:M" with minutes 0 to 59 becomes H.MM, with the minutes padded to two digits ("4:5" gives
    // "4.05") and surrounding blanks trimmed. Minutes of 75, or a third part, leave the text as
    // typed, and text without a colon passes through unchanged.
    for (const auto &c : cases)
        EXPECT_EQ(hoursMinutesAsNumber(c.typed), c.read) << c.typed;

    // "4:15" and "4.15" are stored alike, as the number 4.15.
    tamsel::test::addRow(*t().db, "equipment", {{"equipcode", "PUMP-1"}});
    TableCursor log(*t().db, "assetlog", "equipid");
    log.open();
    for (const char *typed : {"4:15", "4.15"}) {
        log.insert();
        log.field("equipid").setAsInteger(1);
        log.field("hours").setAsString(hoursMinutesAsNumber(typed));
        log.post();
    }
    TableCursor check(*t().db, "assetlog", "equipid");
    check.open();
    // Both rows have equipid 1. Each must read back as 4.15, whichever of the two forms was typed.
    for (int row = 0; row < 2; ++row, check.next()) {
        EXPECT_DOUBLE_EQ(check.field("hours").asFloat(), 4.15) << row;
        EXPECT_EQ(check.field("hours").asString(), "4.15") << row;
    }
}

TEST_P(MachineRows, AMachineIsDeletedOnlyWithNothingBelongingToIt)
{
    Database &db = *t().db;
    tamsel::test::addRow(db, "equipment", {{"equipcode", "BARE"}});
    tamsel::test::addRow(db, "equipment", {{"equipcode", "BUSY"}});
    // Machine 1 has no rows yet, so the check passes. The same check fails below once an alarm
    // names it.
    EXPECT_NO_THROW(checkMachineDeletable(db, 1));

    tamsel::test::addRow(db, "alarm", {{"equipid", "2"}, {"reason", "GREASE"}});
    tamsel::test::addRow(db, "alarm", {{"equipid", "2"}, {"reason", "BELTS"}});
    tamsel::test::addRow(db, "assetlog", {{"equipid", "2"}, {"reason", "SEAL"}});
    tamsel::test::addRow(db, "partslist", {{"equipid", "2"}, {"equippart", "MOTOR"}});
    tamsel::test::addRow(db, "workorder", {{"equipid", "2"}, {"task", "FIX"}});
    // This alarm belongs to machine 1. It must not be counted for machine 2, because the counts
    // are taken per equipid.
    tamsel::test::addRow(db, "alarm", {{"equipid", "1"}, {"reason", "OTHER MACHINE"}});
    try {
        checkMachineDeletable(db, 2);
        ADD_FAILURE() << "a machine with rows was deletable";
    } catch (const TamselError &e) {
        // Counts appear in the order alarms, log, parts list, work orders, each with a singular or
        // plural noun. The message for machine 1 shows that kinds with no rows are left out.
        EXPECT_EQ(e.text(), "This Equipment still has 2 Alarms, 1 Log entry, 1 Parts List row and 1 Work Order.  "
                            "Delete them before deleting the Equipment.");
    }
    try {
        checkMachineDeletable(db, 1);
        ADD_FAILURE() << "a machine with an alarm was deletable";
    } catch (const TamselError &e) {
        EXPECT_EQ(e.text(), "This Equipment still has 1 Alarm.  Delete them before deleting the Equipment.");
    }

    // No machine in hand: no detail row can be added.
    TableCursor none(db, "equipment", "IndexName");
    // The filter matches no machine, so the cursor opens empty and requireMachineInHand refuses
    // it.
    none.setFilter("equipid", 99);
    none.open();
    EXPECT_THROW(requireMachineInHand(none), TamselError);
    TableCursor eq(db, "equipment", "IndexName");
    eq.open();
    EXPECT_NO_THROW(requireMachineInHand(eq));
}
