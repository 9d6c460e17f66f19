// Entering and leaving a control: the rules a screen puts on it, when a move of the focus
// counts as leaving, and how a failed rule is shown.
#include <gtest/gtest.h>
#include "widgetfixture.h"
#include "app/helpers.h"
#include "widgets/controlrules.h"
#include "widgets/dbedit.h"
#include "widgets/fieldlink.h"
#include "widgets/infobar.h"
#include <QLineEdit>
#include <QVBoxLayout>

using namespace tamsel;
using tamsel::test::WidgetFixture;

namespace {

struct Form {
    QLineEdit *a, *b;
    InfoBar *bar;
    QStringList seen;   // "enter a", "leave a", ...

    explicit Form(QWidget &window)
    {
        auto *lay = new QVBoxLayout(&window);
        a = new QLineEdit(&window);
        b = new QLineEdit(&window);
        bar = new InfoBar(&window);
        lay->addWidget(a);
        lay->addWidget(b);
        lay->addWidget(bar);
    }
    ControlRules rules(const QString &name)
    {
        return {.help = "help for " + name,
                .enter = [this, name] { seen << "enter " + name; },
                .leave = [this, name] { seen << "leave " + name; }};
    }
};

} // namespace

TEST(ControlRules, EnterAndLeaveRunOnRealMovesBetweenControls)
{
    WidgetFixture f;
    Form form(f.window);
    setControlRules(form.a, form.rules("a"));
    setControlRules(form.b, form.rules("b"));
    ASSERT_TRUE(f.activate());
    form.a->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(form.bar->text(), "help for a");
    form.seen.clear();

    struct Step {
        const char *what;
        std::function<void()> act;
        QStringList expected;
    };
    const Step steps[] = {
        {"tab to b", [&] { form.b->setFocus(Qt::TabFocusReason); }, {"leave a", "enter b"}},
        {"a popup takes the focus", [&] {
             QFocusEvent out(QEvent::FocusOut, Qt::PopupFocusReason);
             QApplication::sendEvent(form.b, &out);
         }, {}},
        {"another window takes the focus", [&] {
             QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
             QApplication::sendEvent(form.b, &out);
         }, {}},
        {"a move the screen makes itself", [&] {
             QuietFocusMoves quiet;
             form.a->setFocus(Qt::OtherFocusReason);
         }, {"enter a"}},
        {"a second call replaces the rules", [&] {
             setControlRules(form.a, {.leave = [&] { form.seen << "new leave a"; }});
             form.b->setFocus(Qt::MouseFocusReason);
         }, {"new leave a", "enter b"}},
    };
    for (const auto &s : steps) {
        form.seen.clear();
        s.act();
        EXPECT_EQ(form.seen, s.expected) << s.what;
    }
    EXPECT_EQ(form.bar->text(), "help for b");

    // A hidden window has no controls to leave.
    form.seen.clear();
    f.window.hide();
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(form.b, &out);
    EXPECT_TRUE(form.seen.isEmpty());
}

TEST(ControlRules, LeaveAfterTheFocusMovedMayTakeItBack)
{
    WidgetFixture f;
    Form form(f.window);
    int left = 0;
    setControlRules(form.a, {.leave = [&] {
                                 ++left;
                                 // A blank entry keeps the focus; the move back is no leaving.
                                 QuietFocusMoves quiet;
                                 form.a->setFocus(Qt::OtherFocusReason);
                             },
                             .leaveAfterFocusMoved = true});
    ASSERT_TRUE(f.activate());
    form.a->setFocus(Qt::OtherFocusReason);
    form.b->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(left, 0);                              // not yet: the focus is still moving
    EXPECT_EQ(QApplication::focusWidget(), form.b);
    QCoreApplication::processEvents();
    EXPECT_EQ(left, 1);
    EXPECT_EQ(QApplication::focusWidget(), form.a);

    // Hidden before the rule's turn came: the rule is skipped.
    form.b->setFocus(Qt::TabFocusReason);
    form.a->hide();
    QCoreApplication::processEvents();
    EXPECT_EQ(left, 1);
}

TEST(ControlRules, AFailedRuleShowsItsOwnTextAndWriteThenRunWritesFirst)
{
    struct Case {
        const char *name;
        ErrorShown shown;
        std::function<void()> rule;
        const char *kind, *text;
    };
    const Case cases[] = {
        {"refused in the error box", ErrorShown::ErrorBox, [] { throw TamselError("No machine."); }, "error",
         "No machine."},
        {"refused in a message box", ErrorShown::MessageBox, [] { throw TamselError("No machine."); }, "message",
         "No machine."},
        {"done", ErrorShown::MessageBox, [] {}, "", ""},
    };
    for (const auto &c : cases) {
        WidgetFixture f;
        EXPECT_EQ(runRule(c.rule, c.shown), QString(c.kind).isEmpty()) << c.name;
        if (QString(c.kind).isEmpty()) {
            EXPECT_TRUE(f.dlg.shown.empty()) << c.name;
        } else {
            EXPECT_EQ(f.dlg.texts(c.kind), QStringList({c.text})) << c.name;
        }
    }

    // What is typed in a bound control reaches the row before the rule sees it.
    WidgetFixture f;
    tamsel::test::addRow(*f.t.db, "alarm", {{"alarmdate", "01/05/2026"}, {"reason", "GREASE"}});
    TableCursor c(*f.t.db, "alarm", QString());
    c.open();
    DbEdit edit(&c, "alarmdate", &f.window);   // a date is written on leaving, not at each keystroke
    edit.selectAll();
    QTest::keyClicks(&edit, "02/06/2026");
    EXPECT_EQ(c.field("alarmdate").asString(), "01/05/2026");
    QString seen;
    EXPECT_TRUE(writeThenRun(&c, [&] { seen = c.field("alarmdate").asString(); }));
    EXPECT_EQ(seen, "02/06/2026");

    // A text the field cannot take stops before the rule runs.
    edit.selectAll();
    QTest::keyClicks(&edit, "13/45/2026");
    bool ran = false;
    EXPECT_FALSE(writeThenRun(&c, [&] { ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_EQ(f.dlg.texts("error").size(), 1);
}
