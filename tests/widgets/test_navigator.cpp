// The record navigator: buttons by state, the hook after each button, confirm before
// delete, refused operations shown and the cursor left as it was.
#include <gtest/gtest.h>
#include "widgetfixture.h"
#include "app/helpers.h"
#include "widgets/dbnavigator.h"
#include "widgets/dbedit.h"
#include "widgets/fieldlink.h"
#include <QToolButton>

using namespace tamsel;
using tamsel::test::WidgetFixture;
using B = DbNavigator::Button;

namespace {

QString enabledButtons(const DbNavigator &nav)
{
    // One letter per button, in order: F P N L I D E S(ave) C R; '.' when disabled.
    const char letters[] = "FPNLIDESCR";
    QString out;
    for (int i = 0; i < DbNavigator::ButtonCount; ++i)
        out += nav.isButtonEnabled(B(i)) ? QChar(letters[i]) : QChar('.');
    return out;
}

int storedRows(Database &db, const QString &table)
{
    TableCursor t(db, table, QString());
    t.open();
    return int(t.recordCount());
}

} // namespace

TEST(DbNavigatorTest, ButtonsFollowTheCursorState)
{
    WidgetFixture f;
    TableCursor c(*f.t.db, "trades", "indexname");
    DbNavigator nav(&c, &f.window);
    EXPECT_EQ(enabledButtons(nav), "..........");   // closed

    c.open();
    EXPECT_EQ(enabledButtons(nav), "....I....R");   // empty
    f.addRows("trades", "trades", {"ELECTRICIAN", "MILLWRIGHT", "WELDER"});
    nav.click(B::Refresh);

    struct Step {
        B button;
        const char *expected;
    };
    const Step steps[] = {
        {B::First, "..NLIDE..R"},  {B::Next, "FPNLIDE..R"}, {B::Last, "FP..IDE..R"},
        {B::Edit, "FP..ID.SCR"},   {B::Cancel, "FP..IDE..R"}, {B::Insert, "FP..ID.SCR"},
        {B::Cancel, "FP..IDE..R"}, {B::Prior, "FPNLIDE..R"},
    };
    for (const auto &s : steps) {
        nav.click(s.button);
        EXPECT_EQ(enabledButtons(nav), s.expected) << "after " << DbNavigator::hint(s.button).toStdString();
    }
    EXPECT_EQ(nav.button(B::First)->toolTip(), "First record");
    EXPECT_EQ(nav.button(B::Prior)->toolTip(), "Prior record");
    EXPECT_EQ(nav.button(B::Post)->toolTip(), "Post edit");
    EXPECT_EQ(nav.button(B::Refresh)->toolTip(), "Refresh data");

    nav.setVisibleButtons({B::Edit, B::Post, B::Cancel, B::Refresh});
    EXPECT_TRUE(nav.button(B::First)->isHidden());
    EXPECT_FALSE(nav.button(B::Post)->isHidden());
}

TEST(DbNavigatorTest, HookRunsAfterEachButtonAndDeleteAsksFirst)
{
    WidgetFixture f;
    f.addRows("status", "status", {"ACTIVE", "INACTIVE"});
    TableCursor c(*f.t.db, "status", "indexname");
    c.open();
    DbEdit edit(&c, "status", &f.window);
    DbNavigator nav(&c, &f.window);
    std::vector<std::pair<B, QString>> seen;   // the button and the row in hand when the hook ran
    nav.setHook([&](B b) {
        seen.push_back({b, c.field("status").asString()});
        if (b == B::First || b == B::Prior || b == B::Next || b == B::Last || b == B::Delete)
            dialogs().beep();
    });

    nav.button(B::Next)->click();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_pair(B::Next, QString("INACTIVE")));   // after the move
    EXPECT_EQ(f.dlg.beeps, 1);

    // Declining keeps the row; the hook still runs.
    f.dlg.confirmAnswers = {false};
    EXPECT_FALSE(nav.click(B::Delete));
    EXPECT_EQ(f.dlg.texts("confirm"), QStringList({"Delete record?"}));
    EXPECT_EQ(c.recordCount(), 2);
    EXPECT_EQ(seen.back().first, B::Delete);

    f.dlg.confirmAnswers = {true};
    EXPECT_TRUE(nav.click(B::Delete));
    EXPECT_EQ(c.recordCount(), 1);
    EXPECT_EQ(edit.text(), "ACTIVE");
    EXPECT_EQ(f.dlg.beeps, 3);

    nav.click(B::Insert);
    EXPECT_EQ(seen.back(), std::make_pair(B::Insert, QString()));   // on the new, empty row
    EXPECT_EQ(edit.text(), "");
    QTest::keyClicks(&edit, "DESTROYED");
    nav.click(B::Post);
    EXPECT_EQ(c.recordCount(), 2);
    EXPECT_EQ(seen.back(), std::make_pair(B::Post, QString("DESTROYED")));
    EXPECT_EQ(f.dlg.beeps, 3);   // insert and post do not beep
}

TEST(DbNavigatorTest, RefusedOperationIsShownAndTheEditStays)
{
    WidgetFixture f;
    f.addRows("status", "status", {"ACTIVE"});
    TableCursor mine(*f.t.db, "status", "indexname");
    mine.open();
    DbEdit edit(&mine, "status", &f.window);
    DbNavigator nav(&mine, &f.window);
    int hooks = 0;
    nav.setHook([&](B) { ++hooks; });

    edit.selectAll();
    QTest::keyClicks(&edit, "RUNNING");
    // Another copy of the program changes the same row meanwhile.
    TableCursor theirs(*f.t.db, "status", "indexname");
    theirs.open();
    theirs.edit();
    theirs.field("status").setAsString("IDLE");
    theirs.post();

    EXPECT_FALSE(nav.click(B::Post));
    ASSERT_EQ(f.dlg.texts("error").size(), 1);
    EXPECT_TRUE(f.dlg.last().startsWith("Another user changed this record"));
    EXPECT_EQ(mine.state(), TableCursor::State::Edit);
    EXPECT_EQ(edit.text(), "RUNNING");
    EXPECT_EQ(hooks, 0);
    EXPECT_TRUE(nav.isButtonEnabled(B::Cancel));

    nav.click(B::Cancel);
    nav.click(B::Refresh);
    EXPECT_EQ(edit.text(), "IDLE");
    EXPECT_EQ(hooks, 2);
}

// A rule before Delete writes inside the delete's unit of work: the rule's row and the delete
// are stored together, or neither when either fails (the cursor back on its row).
TEST(DbNavigatorTest, BeforeHookAndDeleteAreOneUnitOfWork)
{
    struct Case {
        const char *name;
        bool ruleFails, deleteRefused;
        int statusRows, tradesRows;   // what the store keeps
        const char *error;            // the start of the error box's text; empty when none
    };
    const Case cases[] = {
        {"both succeed", false, false, 1, 1, ""},
        {"the rule fails after its write", true, false, 2, 0, "No units to give back"},
        {"the delete is refused", false, true, 2, 0, "Another user changed this record"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        WidgetFixture f;
        f.addRows("status", "status", {"ACTIVE", "INACTIVE"});
        TableCursor c(*f.t.db, "status", "indexname");
        c.open();
        TableCursor trades(*f.t.db, "trades", "indexname");
        trades.open();
        DbEdit edit(&c, "status", &f.window);
        DbNavigator nav(&c, &f.window);
        std::vector<B> before, after;
        nav.setBeforeHook([&](B b) {
            before.push_back(b);
            if (b != B::Delete)
                return;
            trades.insert();
            trades.field("trades").setAsString("GIVEN BACK");
            trades.post();
            if (k.ruleFails)
                throw TamselError("No units to give back.");
        });
        nav.setHook([&](B b) { after.push_back(b); });
        if (k.deleteRefused) {
            // Another copy of the program changes the row in hand meanwhile.
            TableCursor theirs(*f.t.db, "status", "indexname");
            theirs.open();
            theirs.edit();
            theirs.field("status").setAsString("IDLE");
            theirs.post();
        }

        f.dlg.confirmAnswers = {true};
        EXPECT_EQ(nav.click(B::Delete), QString(k.error).isEmpty());
        EXPECT_EQ(before, std::vector<B>{B::Delete});
        EXPECT_EQ(after, QString(k.error).isEmpty() ? std::vector<B>{B::Delete} : std::vector<B>{});
        if (QString(k.error).isEmpty())
            EXPECT_TRUE(f.dlg.texts("error").isEmpty());
        else
            EXPECT_TRUE(f.dlg.last().startsWith(k.error)) << f.dlg.last().toStdString();
        EXPECT_EQ(c.state(), TableCursor::State::Browse);
        EXPECT_EQ(storedRows(*f.t.db, "status"), k.statusRows);
        EXPECT_EQ(storedRows(*f.t.db, "trades"), k.tradesRows);
        EXPECT_EQ(c.recordCount(), k.statusRows);
    }

    // A declined delete runs no rule; a move runs it just before (outside any write).
    WidgetFixture f;
    f.addRows("status", "status", {"ACTIVE", "INACTIVE"});
    TableCursor c(*f.t.db, "status", "indexname");
    c.open();
    DbNavigator nav(&c, &f.window);
    std::vector<std::pair<B, QString>> before;
    nav.setBeforeHook([&](B b) { before.push_back({b, c.field("status").asString()}); });
    f.dlg.confirmAnswers = {false};
    EXPECT_FALSE(nav.click(B::Delete));
    EXPECT_TRUE(before.empty());
    nav.click(B::Next);
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before[0], std::make_pair(B::Next, QString("ACTIVE")));   // still on the row it leaves
}

// A row inserted and never typed into is never stored, whatever leaves it: a second Insert
// (a double click), Post, a move or Refresh.  A row typed into is posted by the same buttons.
TEST(DbNavigatorTest, ANewRowNobodyWroteIntoIsNeverPosted)
{
    WidgetFixture f;
    f.addRows("trades", "trades", {"ELECTRICIAN", "WELDER"});
    TableCursor c(*f.t.db, "trades", "indexname");
    c.open();
    DbNavigator nav(&c, &f.window);
    DbEdit edit(&c, "trades", &f.window);
    const B leaving[] = {B::Insert, B::Post, B::First, B::Prior, B::Refresh};
    for (B b : leaving) {
        SCOPED_TRACE(DbNavigator::hint(b).toStdString());
        c.last();
        ASSERT_TRUE(nav.click(B::Insert));
        ASSERT_TRUE(nav.isButtonEnabled(b));
        nav.click(b);
        if (c.state() == TableCursor::State::Insert)
            nav.click(B::Cancel);   // the second Insert stands on a new row of its own
        EXPECT_EQ(storedRows(*f.t.db, "trades"), 2);
        EXPECT_TRUE(f.dlg.texts("error").isEmpty()) << f.dlg.last().toStdString();
    }
    // Typed into: the second Insert posts it first.
    ASSERT_TRUE(nav.click(B::Insert));
    QTest::keyClicks(&edit, "FITTER");
    ASSERT_TRUE(nav.click(B::Insert));
    EXPECT_EQ(storedRows(*f.t.db, "trades"), 3);
    nav.click(B::Cancel);
    EXPECT_EQ(storedRows(*f.t.db, "trades"), 3);
}

// What "&Close" and a detail's move post: a row being settled with a rule of its own goes
// through that rule; an untouched new row is dropped without it.
TEST(DbNavigatorTest, MovesSettleTheRowThroughItsPostRule)
{
    WidgetFixture f;
    f.addRows("trades", "trades", {"ELECTRICIAN", "WELDER"});
    TableCursor c(*f.t.db, "trades", "indexname");
    c.open();
    DbNavigator nav(&c, &f.window);
    int ruled = 0;
    setPostRule(&c, [&] {
        ++ruled;
        c.post();
    });
    c.last();
    ASSERT_TRUE(nav.click(B::Insert));
    ASSERT_TRUE(nav.click(B::First));
    EXPECT_EQ(ruled, 0);
    ASSERT_TRUE(nav.click(B::Edit));
    c.field("trades").setAsString("ELECTRICIANS");
    ASSERT_TRUE(nav.click(B::Next));
    EXPECT_EQ(ruled, 1);
    EXPECT_EQ(storedRows(*f.t.db, "trades"), 2);
    // A rule that refuses keeps the row and the edit: the move does not happen.
    setPostRule(&c, [] { throw TamselError("Not now."); });
    ASSERT_TRUE(nav.click(B::Edit));
    c.field("trades").setAsString("WELDERS");
    EXPECT_FALSE(nav.click(B::First));
    EXPECT_EQ(f.dlg.texts("error"), QStringList{"Not now."});
    EXPECT_EQ(c.state(), TableCursor::State::Edit);
    EXPECT_EQ(c.field("trades").asString(), "WELDERS");
    setPostRule(&c, {});
}
