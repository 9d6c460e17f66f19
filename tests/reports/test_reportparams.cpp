// Leaving a parameter box, without any window: the blank checks (a message, a beep, none),
// the date keys, the choices stored, and equipment found by the nearest description on the
// equipment cursor the box names; without a pick list, a machine named exactly.
#include <gtest/gtest.h>

#include "app/session.h"
#include "data/tablecursor.h"
#include "reports/reportparams.h"
#include "reports/reporttables.h"
#include "testsupport.h"

using namespace tamsel;
using tamsel::test::addRow;
using namespace tamsel::reports;

namespace {

class BoxRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        addRow(*t.db, "equipment", {{"equipcode", "P-01"}, {"description", "PUMP A"}});
        addRow(*t.db, "equipment", {{"equipcode", "B-01"}, {"description", "BOILER"}});
        addRow(*t.db, "equipment", {{"equipcode", "P-02"}, {"description", "PUMP A"}});
        tables = std::make_unique<ReportTables>(*t.db);
    }
    BoxExit leave(BoxId id, const QString &shown) { return leaveBox(boxRule(id), shown, *tables); }
    test::TempDb t;
    std::unique_ptr<ReportTables> tables;
};

} // namespace

TEST_F(BoxRules, BlankBoxesAreRefusedByTheirOwnRule)
{
    struct Case {
        BoxId box;
        const char *shown;
        BlankRule refusal;
        const char *message;
    };
    const Case cases[] = {
        {BoxId::getdingledate, "  /  /    ", BlankRule::Message, "Blank Date!.  Please select a Date"},
        {BoxId::getdingledate, "", BlankRule::Message, "Blank Date!.  Please select a Date"},
        {BoxId::startdate, "  /  /    ", BlankRule::Beep, ""},
        {BoxId::logScreenEnd, "  /  /    ", BlankRule::Beep, ""},
        {BoxId::acwbytrade, "   ", BlankRule::Message, "Blank Trade.  Please re-select a Trade from list."},
        {BoxId::getbywotype, "", BlankRule::Message, "Blank WOrk Order Type.  Please re-select a Type from list."},
        {BoxId::logbywortpe, "", BlankRule::Message, "Blank Work Order Type.  Please re-select a Type from list."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(boxRule(c.box).name + QLatin1Char(' ') + QLatin1String(c.shown)));
        session().ReportFromKey = QStringLiteral("kept");
        session().ReportChoice = QStringLiteral("kept");
        const BoxExit exit = leave(c.box, QLatin1String(c.shown));
        EXPECT_FALSE(exit.accepted);
        EXPECT_EQ(exit.refusal, c.refusal);
        EXPECT_EQ(exit.message, QLatin1String(c.message));
        // Nothing is stored from a refused box.
        EXPECT_EQ(session().ReportFromKey, QStringLiteral("kept"));
        EXPECT_EQ(session().ReportChoice, QStringLiteral("kept"));
    }
}

TEST_F(BoxRules, ValidExitsStoreTheirParameters)
{
    Session &s = session();
    EXPECT_TRUE(leave(BoxId::bdstartdate, QStringLiteral("02/29/2024")).accepted);
    EXPECT_TRUE(leave(BoxId::bdenddate, QStringLiteral("03/01/2024")).accepted);
    EXPECT_EQ(s.ReportFromKey, QStringLiteral("20240229"));
    EXPECT_EQ(s.ReportToKey, QStringLiteral("20240301"));

    // A list box stores its trimmed text where its table says; no check stores a blank too.
    const BoxExit trade = leave(BoxId::getbytrade, QStringLiteral("FITTER   "));
    EXPECT_TRUE(trade.accepted);
    EXPECT_EQ(trade.picked, QStringLiteral("FITTER"));
    EXPECT_EQ(s.ReportChoice, QStringLiteral("FITTER"));
    EXPECT_TRUE(leave(BoxId::getlocation, QStringLiteral("MILL")).accepted);
    EXPECT_EQ(s.ReportAltChoice, QStringLiteral("MILL"));
    EXPECT_EQ(s.ReportChoice, QStringLiteral("FITTER"));   // the location box leaves the choice alone
    EXPECT_TRUE(leave(BoxId::sDBLookupComboBox1, QString()).accepted);
    EXPECT_EQ(s.ReportChoice, QString());
}

TEST_F(BoxRules, EquipmentBoxesFindTheNearestDescriptionOnTheirCursor)
{
    Session &s = session();
    // The alarms box stores the id and the code; a shared description gives the first piece.
    const BoxExit alarms = leave(BoxId::alarnmbyEquipment, QStringLiteral("pump a"));
    EXPECT_TRUE(alarms.accepted);
    EXPECT_TRUE(alarms.equipmentFound);
    EXPECT_EQ(s.ReportEquipId, 1);
    EXPECT_EQ(s.ReportEquipCode, QStringLiteral("P-01"));
    EXPECT_EQ(s.ReportChoice, QStringLiteral("pump a"));
    EXPECT_EQ(tables->equipment(ReportTables::EquipmentForLists).indexName().toLower(), QStringLiteral("equipdesc"));
    EXPECT_EQ(tables->equipment(ReportTables::EquipmentForPm).indexName(), QStringLiteral("IndexName"));

    // The PM boxes use the other cursor, leave the choice alone and accept a blank (the first piece).
    s.ReportChoice = QStringLiteral("before");
    EXPECT_TRUE(leave(BoxId::getequip, QString()).accepted);
    EXPECT_EQ(s.ReportEquipId, 2);
    EXPECT_EQ(s.ReportChoice, QStringLiteral("before"));
    EXPECT_EQ(tables->equipment(ReportTables::EquipmentForPm).indexName().toLower(), QStringLiteral("equipdesc"));

    // Nothing sorts after the description: no equipment, and no record will match.
    const BoxExit none = leave(BoxId::logbyequipment, QStringLiteral("ZZZ"));
    EXPECT_TRUE(none.accepted);
    EXPECT_FALSE(none.equipmentFound);
    EXPECT_EQ(s.ReportEquipId, 0);
}

TEST_F(BoxRules, AMachineNamedWithoutAPickListMustMatchItsCodeOrDescription)
{
    addRow(*t.db, "equipment", {{"equipcode", "B-02"}, {"description", "BOILER 2  "}});
    addRow(*t.db, "equipment", {{"equipcode", "CH-1"}, {"description", "CHIPPER"}});
    // text -> the machine named (id, code), or the refusal and the close machines named first
    struct Case {
        const char *text;
        qint64 id;
        const char *code;
        const char *refusal;
        QStringList nearest;
    };
    const Case cases[] = {
        {"BOILER", 2, "B-01", "", {}},
        {"  boiler 2 ", 4, "B-02", "", {}},                                // trimmed, any case
        {"p-02", 3, "P-02", "", {}},                                       // by code
        {"CH-1", 5, "CH-1", "", {}},
        {"BOILER X", 0, "", "no machine has the code or description \"BOILER X\"; the nearest: ",
         {"BOILER 2 (B-02)", "BOILER (B-01)"}},
        {"pump", 0, "", "no machine has the code or description \"pump\"", {"PUMP A (P-01)", "PUMP A (P-02)"}},
        {"", 0, "", "no machine has the code or description \"\"", {}},
        {"PUMP A", 0, "", "2 machines have the description \"PUMP A\": PUMP A (P-01), PUMP A (P-02); give the code of one",
         {"PUMP A (P-01)", "PUMP A (P-02)"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const NamedEquipment named = findNamedEquipment(*t.db, QLatin1String(c.text));
        EXPECT_EQ(named.found, c.id != 0);
        EXPECT_EQ(named.equipId, c.id);
        EXPECT_EQ(named.code, QLatin1String(c.code));
        EXPECT_EQ(named.refusal.isEmpty(), named.found) << qPrintable(named.refusal);
        EXPECT_EQ(named.refusal.left(qsizetype(qstrlen(c.refusal))), QLatin1String(c.refusal));
        for (int i = 0; i < c.nearest.size(); ++i) {
            ASSERT_LT(i, named.candidates.size());
            EXPECT_EQ(named.candidates[i], c.nearest[i]);
            EXPECT_TRUE(named.refusal.contains(c.nearest[i]));
        }
        EXPECT_LE(named.candidates.size(), 5);
    }
    // Only the close machines are named; when none is close, the three nearest.
    EXPECT_EQ(findNamedEquipment(*t.db, QStringLiteral("PUMP")).candidates,
              (QStringList{"PUMP A (P-01)", "PUMP A (P-02)"}));
    EXPECT_EQ(findNamedEquipment(*t.db, QStringLiteral("XYZZY-42")).candidates.size(), 3);
    // An empty register: nothing to offer.
    t.db->exec(QStringLiteral("DELETE FROM equipment"));
    EXPECT_EQ(findNamedEquipment(*t.db, QStringLiteral("PUMP A")).refusal,
              QStringLiteral("no machine has the code or description \"PUMP A\" (there are no machines)"));
}

TEST_F(BoxRules, ADateBoxTakesADateAndRefusesATextThatIsNoDate)
{
    Session &s = session();
    // The screen's way: the date itself; an invalid one is a blank box.
    EXPECT_TRUE(leaveBox(boxRule(BoxId::acwstartdate), QDate(2023, 12, 31), *tables).accepted);
    EXPECT_EQ(s.ReportFromKey, QStringLiteral("20231231"));
    const BoxExit blank = leaveBox(boxRule(BoxId::acwenddate), QDate(), *tables);
    EXPECT_FALSE(blank.accepted);
    EXPECT_EQ(blank.message, QStringLiteral("Blank Date!.  Please select a Date"));

    // shown -> the key stored, or the refusal's message (the key kept)
    struct Case {
        BoxId box;
        const char *shown;
        const char *key;
        const char *message;
    };
    const Case cases[] = {
        {BoxId::getsingledate, "07/04/2024", "20240704", ""},
        {BoxId::getsingledate, "02/30/2024", "kept", "\"02/30/2024\" is not a valid date."},
        {BoxId::startdate, "13/45/2026", "kept", "\"13/45/2026\" is not a valid date."},   // a beeping box says so too
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        s.ReportFromKey = QStringLiteral("kept");
        const BoxExit exit = leave(c.box, QLatin1String(c.shown));
        EXPECT_EQ(exit.accepted, QLatin1String(c.message).isEmpty());
        EXPECT_EQ(exit.message, QLatin1String(c.message));
        EXPECT_EQ(s.ReportFromKey, QLatin1String(c.key));
    }
}
