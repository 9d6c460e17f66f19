// The demo plant is filled in one write: a fill that fails part way keeps nothing, on the file
// and on a server alike, and a later fill starts from an empty plant.
#include <gtest/gtest.h>
#include "app/demoplant.h"
#include "testsupport.h"
#include <QSqlQuery>

using namespace tamsel;

namespace {

class DemoPlant : public tamsel::test::StoreTest {
protected:
    int rows(const QString &table)
    {
        QSqlQuery q = t().db->exec("SELECT COUNT(*) FROM " + table);
        const int n = q.next() ? q.value(0).toInt() : -1;
        q.finish();
        return n;
    }
    int allRows()
    {
        int n = 0;
        for (const auto &table : schemaTables())
            n += rows(table.name);
        return n;
    }
};
TAMSEL_BOTH_STORES(DemoPlant);

} // namespace

TEST_P(DemoPlant, AFillThatFailsPartWayKeepsNothing)
{
    // The employees come after the code lists, the suppliers and the stores: refusing them fails
    // the fill half way through.
    if (onServer()) {
        t().db->exec("CREATE FUNCTION refuse_row() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'disk full'; END $$ "
                     "LANGUAGE plpgsql");
        t().db->exec("CREATE TRIGGER no_employees BEFORE INSERT ON employee FOR EACH ROW EXECUTE FUNCTION refuse_row()");
    } else {
        t().db->exec("CREATE TRIGGER no_employees BEFORE INSERT ON employee BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    }
    EXPECT_THROW(fillDemoPlant(*t().db, QDate(2026, 12, 14)), DbError);
    EXPECT_EQ(allRows(), 0);

    t().db->exec("DROP TRIGGER no_employees" + QString(onServer() ? " ON employee" : ""));
    fillDemoPlant(*t().db, QDate(2026, 12, 14));
    EXPECT_EQ(rows("employee"), int(demoLogins().size()));
    EXPECT_GT(rows("inventory"), 0);
}
