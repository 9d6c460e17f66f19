// The work-request rule without a window: what is kept as typed, what is refused, and the
// work-request screen refusing the same rows when they are posted.
#include "../widgets/widgetfixture.h"
#include "equipment/workreqscrn.h"
#include "equipment/workrequests.h"
#include "widgets/dbnavigator.h"
#include <QToolButton>

using namespace tamsel;
using namespace tamsel::test;

namespace {

// typedWorkRequest trims every field and puts the title and the note in capitals but leaves the
// requestor's case as typed; the note's line ends all become CRLF and its trailing blanks and
// empty lines are dropped, so "a\nb\r\nc \n\n" gives the three lines A, B and C.
TEST(WorkRequestRule, KeptAsTypedAndCheckedAsTheScreenChecks)
{
    TempDb t;
    addRows(*t.db, "employee", "emp_name", {"ANNA  FITTER", "Bob Weld"});
    const WorkRequestEntry typed = typedWorkRequest({" leak ", " anna fitter ", " M1 or PRESS ", "a\nb\r\nc \n\n"});
    EXPECT_EQ(typed.title, "LEAK");
    EXPECT_EQ(typed.requestor, "anna fitter");
    EXPECT_EQ(typed.place, "M1 or PRESS");
    EXPECT_EQ(typed.note, "A\r\nB\r\nC");

    // Each case carries one problem only; requireTitle decides whether an empty title is refused,
    // and an empty requestor passes either way. A requestor is matched against the employee list
    // regardless of case and runs of blanks.
    const struct {
        WorkRequestEntry entry;
        bool requireTitle;
        QString problem;
    } cases[] = {
        {{"LEAK", "ANNA FITTER", "", ""}, true, ""},
        {{"LEAK", "bob   weld", "", ""}, true, ""},                 // any case, runs of blanks
        {{"LEAK", "", "", ""}, false, ""},                          // the screen leaves it blank
        {{"", "", "", ""}, false, ""},
        {{"", "", "", ""}, true, "Enter a short title for this Work Request."},
        {{QString(41, 'T'), "", "", ""}, false, "Task Title takes at most 40 characters."},
        {{"LEAK", QString(41, 'R'), "", ""}, false, "Requestor takes at most 40 characters."},
        {{"LEAK", "", QString(251, 'P'), ""}, false, "Equipment takes at most 250 characters."},
        {{"LEAK", "CARL", "", ""}, false, "The Requestor must be a name on the employee list."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(workRequestProblem(*t.db, c.entry, c.requireTitle), c.problem)
            << c.entry.title.toStdString() << "/" << c.entry.requestor.toStdString();

    // employeeNamed returns the list's own spelling, and addWorkRequest stores that spelling,
    // double blank included, with the title in capitals; an unknown requestor throws and adds no
    // row, so the count stays at 1.
    EXPECT_EQ(employeeNamed(*t.db, " bob weld"), std::optional<QString>("Bob Weld"));
    const qint64 id = addWorkRequest(*t.db, {"guard loose", "anna fitter", "M1 or PRESS", "rattles", QDate(2026, 3, 4)});
    EXPECT_GT(id, 0);
    EXPECT_EQ(scalar(*t.db, "SELECT wr_requestor FROM workrequest WHERE wr_id = ?", {id}).toString(), "ANNA  FITTER");
    EXPECT_EQ(scalar(*t.db, "SELECT wr_sdesc FROM workrequest WHERE wr_id = ?", {id}).toString(), "GUARD LOOSE");
    EXPECT_THROW(addWorkRequest(*t.db, {"x", "nobody"}), TamselError);
    EXPECT_EQ(scalar(*t.db, "SELECT COUNT(*) FROM workrequest").toInt(), 1);
}

TEST(WorkRequestRule, TheMachineAndItsPlaceOfWork)
{
    TempDb t;
    addRow(*t.db, "equipment", {{"equipcode", "PR-1 "}, {"description", " BIG PRESS"}});
    // The code is matched after both the stored and the typed code are trimmed, but case counts,
    // so a lowercase or empty code finds nothing. placeOfWorkText trims the suffix and joins it to
    // the place with no blank between.
    const auto m = machinePlaceByCode(*t.db, " PR-1");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->code, "PR-1");
    EXPECT_EQ(m->place, "PR-1 or BIG PRESS");   // as the tree's line gives it when clicked
    EXPECT_FALSE(machinePlaceByCode(*t.db, "pr-1"));
    EXPECT_FALSE(machinePlaceByCode(*t.db, ""));
    EXPECT_EQ(placeOfWorkText("PR-1 or BIG PRESS", "\t[ RAM ]-[ 7 ] "), "PR-1 or BIG PRESS[ RAM ]-[ 7 ]");
}

TEST(WorkRequestRule, TheScreenRefusesARowTheRuleRefuses)
{
    WidgetFixture f;
    f.addRows("employee", "emp_name", {"ANNA FITTER"});
    Tworrequestscreen screen(*f.t.db, &f.window);
    f.dlg.clear();   // no outline file here: the tree's own message
    TableCursor *wr = screen.workrequest();
    // The requestor is set on the cursor directly, past the drop-down, so only the rule run on
    // Post can refuse it; the row stays unstored until a listed name is given.
    wr->insert();
    wr->field("wr_sdesc").setAsString("LEAK");
    wr->field("wr_requestor").setAsString("SOMEONE ELSE");   // not on the list the drop-down offers
    screen.navigator()->button(DbNavigator::Post)->click();
    EXPECT_EQ(f.dlg.texts("error"), QStringList{"The Requestor must be a name on the employee list."});
    EXPECT_EQ(scalar(*f.t.db, "SELECT COUNT(*) FROM workrequest").toInt(), 0);
    f.dlg.clear();
    wr->field("wr_requestor").setAsString("ANNA FITTER");
    screen.navigator()->button(DbNavigator::Post)->click();
    EXPECT_TRUE(f.dlg.texts("error").isEmpty()) << f.dlg.last().toStdString();
    EXPECT_EQ(scalar(*f.t.db, "SELECT COUNT(*) FROM workrequest").toInt(), 1);
}

} // namespace
