// The bound entry controls: auto-edit, capitals, widths, tick boxes, dates, telephone
// masks, lookup lists, pictures and the information bar; the unbound date box, and a screen
// without reports.
#include <gtest/gtest.h>
#include "widgetfixture.h"
#include "widgets/dbedit.h"
#include "widgets/dbmemo.h"
#include "widgets/dbcheckbox.h"
#include "widgets/dbdateedit.h"
#include "widgets/dblookupcombo.h"
#include "data/lookuplist.h"
#include "widgets/dbimage.h"
#include "widgets/dbnavigator.h"
#include "widgets/entryscreen.h"
#include "widgets/infobar.h"
#include <QAction>
#include <QCalendarWidget>
#include <QImage>
#include <QToolButton>
#include <QVBoxLayout>

using namespace tamsel;
using tamsel::test::WidgetFixture;

TEST(DbEditTest, TypingAutoEditsAndTheNavigatorPosts)
{
    WidgetFixture f;
    // Under indexname the cursor opens on ELECTRICAL, the first of the two names.
    f.addRows("department", "department", {"ELECTRICAL", "MECHANICAL"});
    TableCursor c(*f.t.db, "department", "indexname");
    c.open();
    DbEdit edit(&c, "department", &f.window);
    DbNavigator nav(&c, &f.window);
    EXPECT_EQ(edit.text(), "ELECTRICAL");

    // Selecting first makes the typed text replace ELECTRICAL instead of being inserted beside it.
    edit.selectAll();
    QTest::keyClicks(&edit, "SHIPPING");
    // The first keystroke puts the browsing cursor into Edit; no separate edit command is needed.
    EXPECT_EQ(c.state(), TableCursor::State::Edit);
    EXPECT_EQ(c.field("department").asString(), "SHIPPING");   // written as typed
    EXPECT_TRUE(nav.click(DbNavigator::Post));
    EXPECT_EQ(c.state(), TableCursor::State::Browse);

    // A second cursor reads the table afresh, so the check sees what was stored, not the edited
    // cursor's buffer.
    TableCursor check(*f.t.db, "department", "indexname");
    check.open();
    QStringList all;
    for (check.first(); !check.eof(); check.next())
        all << check.field("department").asString();
    // ELECTRICAL was renamed rather than kept beside a new row: two rows remain, read in index
    // order.
    EXPECT_EQ(all, QStringList({"MECHANICAL", "SHIPPING"}));
    EXPECT_EQ(edit.text(), "SHIPPING");   // the edit follows the posted row

    // Moving shows the next row; typing into an empty table starts a new row.
    nav.click(DbNavigator::First);
    // MECHANICAL sorts before SHIPPING, so First lands on it and the edit shows it.
    EXPECT_EQ(edit.text(), "MECHANICAL");
    TableCursor empty(*f.t.db, "location", "IndexName");
    empty.open();
    // No rows were added to location, so this cursor starts on an empty table.
    DbEdit loc(&empty, "location", &f.window);
    QTest::keyClicks(&loc, "PIT SHOP");
    // On an empty table the first keystroke starts an Insert, not an Edit.
    EXPECT_EQ(empty.state(), TableCursor::State::Insert);
    empty.post();
    EXPECT_EQ(empty.recordCount(), 1);
    EXPECT_EQ(empty.field("location").asString(), "PIT SHOP");
    // The scripted dialogs record each box shown; none means no error or message came up.
    EXPECT_TRUE(f.dlg.shown.empty());
}

TEST(DbEditTest, CapitalsWidthAndReadOnly)
{
    WidgetFixture f;
    TableCursor c(*f.t.db, "employee", "indexname");
    c.open();
    DbEdit name(&c, "emp_name", &f.window);
    // With capitals on, lower-case keys are stored upper-case in both the edit and the field.
    name.setCapitals(true);
    QTest::keyClicks(&name, "jo Smith");
    EXPECT_EQ(name.text(), "JO SMITH");
    EXPECT_EQ(c.field("emp_name").asString(), "JO SMITH");

    EXPECT_EQ(name.maxLength(), 40);   // the column's width
    // Eight characters are already there; of the fifty typed, only enough to reach 40 are kept.
    QTest::keyClicks(&name, QString(50, 'x'));
    EXPECT_EQ(name.text().size(), 40);

    // Without capitals the text keeps the case it was typed in.
    DbEdit plain(&c, "emp_trade", &f.window);
    QTest::keyClicks(&plain, "Millwright");
    EXPECT_EQ(c.field("emp_trade").asString(), "Millwright");

    // Posting first leaves the cursor in Browse, so the read-only check can see whether a key
    // starts an Edit.
    c.post();
    DbEdit shown(&c, "emp_department", &f.window);
    shown.setReadOnly(true);
    // A read-only edit takes no key: the cursor stays in Browse and the field stays empty.
    QTest::keyClicks(&shown, "X");
    EXPECT_EQ(c.state(), TableCursor::State::Browse);
    EXPECT_TRUE(c.field("emp_department").asString().isEmpty());
}

TEST(DbEditTest, NumbersAreWrittenOnLeavingAndABadOneIsReported)
{
    WidgetFixture f;
    f.addRows("equipment", "equipcode", {"DEB-IF-001"});
    TableCursor c(*f.t.db, "equipment", "IndexName");
    c.open();
    DbEdit price(&c, "purchprice", &f.window);
    DbNavigator nav(&c, &f.window);
    // The cursor goes into Edit at once, but a number field is written only on leaving, so "12x"
    // is not yet in the row.
    QTest::keyClicks(&price, "12x");
    EXPECT_EQ(c.state(), TableCursor::State::Edit);
    EXPECT_FALSE(nav.click(DbNavigator::Post));   // the typed text is refused first
    ASSERT_EQ(f.dlg.texts("error").size(), 1);
    // The error names the text that was refused.
    EXPECT_TRUE(f.dlg.last().contains("12x"));
    EXPECT_EQ(price.text(), "12x");               // kept for correction
    EXPECT_EQ(c.state(), TableCursor::State::Edit);

    // Cleared before typing, so the new number does not follow the refused text.
    price.clear();
    QTest::keyClicks(&price, "12345.09");
    EXPECT_TRUE(nav.click(DbNavigator::Post));
    // The typed text is read back as money once Post has written it.
    EXPECT_DOUBLE_EQ(c.field("purchprice").asMoney(), 12345.09);
}

TEST(DbMemoTest, CapitalsAndEveryChangeWritten)
{
    WidgetFixture f;
    f.addRows("equipment", "equipcode", {"A"});
    TableCursor c(*f.t.db, "equipment", "IndexName");
    c.open();
    DbMemo notes(&c, "notes", &f.window);
    notes.setCapitals(true);
    // The memo's vertical scroll bar is always shown, even when the text fits.
    EXPECT_EQ(notes.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QTest::keyClicks(&notes, "check belts");
    // Return splits the entry into a second memo line.
    QTest::keyClick(&notes, Qt::Key_Return);
    QTest::keyClicks(&notes, "weekly");
    // Each keystroke reaches the field, before any Post.
    EXPECT_EQ(c.field("notes").memoLines(), QStringList({"CHECK BELTS", "WEEKLY"}));
    c.post();
    // After a refresh the memo shows the stored lines joined by a line feed.
    c.refresh();
    EXPECT_EQ(notes.toPlainText(), "CHECK BELTS\nWEEKLY");
}

TEST(DbCheckBoxTest, StoresTrueAndFalse)
{
    WidgetFixture f;
    f.addRows("employee", "emp_name", {"ANN"});
    TableCursor c(*f.t.db, "employee", "indexname");
    c.open();
    DbCheckBox box(&c, "emp_rehire", "Rehire", &f.window);
    // The new row has nothing stored in emp_rehire, so the box starts unticked.
    EXPECT_FALSE(box.isChecked());
    box.click();
    EXPECT_EQ(c.state(), TableCursor::State::Edit);
    // A click starts an Edit and stores the word True.
    EXPECT_EQ(c.field("emp_rehire").asString(), "True");
    c.post();
    // After Post the stored True reads back as a ticked box.
    EXPECT_TRUE(box.isChecked());
    box.click();
    // A second click stores False.
    EXPECT_EQ(c.field("emp_rehire").asString(), "False");
    c.post();

    // A text field takes the words themselves.
    f.addRows("department", "department", {"X"});
    TableCursor d(*f.t.db, "department", "indexname");
    d.open();
    DbCheckBox onText(&d, "department", "Flag", &f.window);
    onText.click();
    // On a text column the value itself is the string True.
    EXPECT_EQ(d.field("department").value().toString(), "True");
}

TEST(DbDateEditTest, MonthFirstRoundTripCalendarAndABadDate)
{
    WidgetFixture f;
    f.addRows("equipment", "equipcode", {"A"});
    TableCursor c(*f.t.db, "equipment", "IndexName");
    c.open();
    DbDateEdit date(&c, "comdate", &f.window);
    DbNavigator nav(&c, &f.window);
    // In Qt's mask syntax 0 is an optional digit and the part after ';' makes blanks spaces, so
    // the entry holds ten characters with the slashes fixed.
    EXPECT_EQ(DbDateEdit::dateMask(), "00/00/0000; ");
    EXPECT_EQ(date.lineEdit()->maxLength(), 10);

    // Only digits are typed; the mask puts in the slashes, month first.
    QTest::keyClicks(date.lineEdit(), "03142021");
    EXPECT_EQ(date.lineEdit()->displayText(), "03/14/2021");
    EXPECT_TRUE(nav.click(DbNavigator::Post));
    // The stored value is in ISO order, while asString gives it month first, as the calendar check
    // below shows.
    EXPECT_EQ(c.field("comdate").value().toString(), "2021-03-14");
    // A refresh rereads the row and shows it month first again.
    nav.click(DbNavigator::Refresh);
    EXPECT_EQ(date.lineEdit()->displayText(), "03/14/2021");

    // The calendar writes the date in the style at once.
    date.calendarButton()->click();
    EXPECT_TRUE(date.calendar()->isVisible());
    // The calendar opens on the date the field holds.
    EXPECT_EQ(date.calendar()->selectedDate(), QDate(2021, 3, 14));
    // Emitted as a user's click would emit it; the calendar closes and the field is written
    // without a Post.
    emit date.calendar()->clicked(QDate(2022, 12, 1));
    EXPECT_FALSE(date.calendar()->isVisible());
    EXPECT_EQ(c.field("comdate").asString(), "12/01/2022");
    EXPECT_EQ(date.lineEdit()->text(), "12/01/2022");
    EXPECT_TRUE(nav.click(DbNavigator::Post));

    // A date that does not exist is reported and kept; a blank entry clears the field.
    date.lineEdit()->clear();
    // February has no 30th, though every position of the mask is filled.
    QTest::keyClicks(date.lineEdit(), "02302021");
    // commit writes what was typed into the field; here it fails, with one error naming the date
    // as shown.
    EXPECT_FALSE(date.lineEdit()->commit());
    ASSERT_EQ(f.dlg.texts("error").size(), 1);
    EXPECT_TRUE(f.dlg.last().contains("02/30/2021")) << f.dlg.last().toStdString();
    EXPECT_EQ(date.lineEdit()->displayText(), "02/30/2021");
    // Post is refused as well, and the field keeps the date from the calendar.
    EXPECT_FALSE(nav.click(DbNavigator::Post));
    EXPECT_EQ(c.field("comdate").asString(), "12/01/2022");
    date.lineEdit()->clear();
    QTest::keyClicks(date.lineEdit(), " ");
    date.lineEdit()->clear();
    // Once the entry is blank, Post accepts it and the field becomes null.
    EXPECT_TRUE(nav.click(DbNavigator::Post));
    EXPECT_TRUE(c.field("comdate").isNull());
}

TEST(DbMaskEditTest, TelephoneStoredWithBracketsAndHyphens)
{
    WidgetFixture f;
    f.addRows("supplier", "sup_name", {"L&M"});
    TableCursor c(*f.t.db, "supplier", "indexname");
    c.open();
    DbMaskEdit phone(&c, "sup_telephone", &f.window);
    // Ten digits fill the mask; commit stores them with brackets and hyphens: 555, 123, 4567
    // become (555)-123-4567.
    QTest::keyClicks(&phone, "5551234567");
    EXPECT_TRUE(phone.commit());
    EXPECT_EQ(c.field("sup_telephone").asString(), "(555)-123-4567");
    c.post();
    phone.clear();
    QTest::keyClicks(&phone, "x");   // no digit typed: the field is emptied
    EXPECT_TRUE(phone.commit());
    EXPECT_EQ(c.field("sup_telephone").asString(), "");
    // Cancel drops the emptied field, and the entry shows the posted number again.
    c.cancel();
    EXPECT_EQ(phone.displayText(), "(555)-123-4567");
}

TEST(DbLookupComboTest, CopiesTheChoiceAndSeesNewEntries)
{
    WidgetFixture f;
    f.addRows("location", "location", {"WAREHOUSE", "DEBARKING"});
    f.addRows("equipment", "equipcode", {"A"});
    TableCursor eq(*f.t.db, "equipment", "IndexName");
    eq.open();
    DbLookupCombo combo(&f.window);
    combo.bind(&eq, "location");
    combo.setListSource(*f.t.db, "location", "IndexName", "location");
    // The list comes from the location table under IndexName: DEBARKING before WAREHOUSE.
    EXPECT_EQ(combo.entries(), QStringList({"DEBARKING", "WAREHOUSE"}));
    // The equipment row has no location yet, so no entry is selected.
    EXPECT_EQ(combo.currentIndex(), -1);

    // Another screen adds an entry: the list shows it when dropped down.
    f.addRows("location", "location", {"PIT SHOP"});
    // Dropping the list down rereads the table, so the new entry appears in sorted order.
    combo.showPopup();
    combo.hidePopup();
    EXPECT_EQ(combo.entries(), QStringList({"DEBARKING", "PIT SHOP", "WAREHOUSE"}));
    combo.setCurrentIndex(1);
    // Setting the index alone does not write; activated, as a user's pick emits it, copies PIT
    // SHOP into the row and starts an Edit.
    emit combo.activated(1);
    EXPECT_EQ(eq.state(), TableCursor::State::Edit);
    EXPECT_EQ(eq.field("location").asString(), "PIT SHOP");
    eq.post();
    // After Post the combo shows the value the row holds.
    EXPECT_EQ(combo.currentText(), "PIT SHOP");

    // A value no longer in the list is still shown; a screen's own list cursor keeps its place.
    TableCursor list(*f.t.db, "location", "IndexName");
    list.open();
    list.last();
    DbLookupCombo second(&f.window);
    second.bind(&eq, "location");
    second.setListSource(&list, "location");
    // Handing its own cursor to the combo leaves that cursor on the row it was on.
    EXPECT_EQ(list.field("location").asString(), "WAREHOUSE");
    list.first();
    list.remove();   // DEBARKING
    list.findKey("PIT SHOP");
    // Only WAREHOUSE is left in the list table.
    list.remove();
    second.refill();
    EXPECT_EQ(second.currentText(), "PIT SHOP");
    // Two items: WAREHOUSE, and PIT SHOP shown because the row still holds it.
    EXPECT_EQ(second.count(), 2);
}

TEST(DbLookupComboTest, UnboundHoldsTheChosenTextAndReadsOnlyWhenShownAndChanged)
{
    WidgetFixture f;
    f.addRows("location", "location", {"WAREHOUSE", "DEBARKING"});
    TableCursor list(*f.t.db, "location", "IndexName");
    list.open();
    DbLookupCombo combo(&f.window);
    combo.setListSource(&list, "location");
    // Made on a screen that is built at start-up: nothing read until it is shown.
    ASSERT_NE(combo.lookupList(), nullptr);
    // Binding a list source reads nothing yet.
    EXPECT_EQ(combo.lookupList()->readCount(), 0);
    QStringList chosen;
    QObject::connect(&combo, &DbLookupCombo::textChosen, [&](const QString &s) { chosen << s; });

    f.window.show();
    combo.show();
    // Showing the combo reads the table once.
    EXPECT_EQ(combo.lookupList()->readCount(), 1);
    EXPECT_EQ(combo.count(), 2);
    // Unbound, the combo starts with nothing chosen.
    EXPECT_EQ(combo.currentIndex(), -1);
    combo.setCurrentIndex(1);
    emit combo.activated(1);
    // The pick is held by the combo and also sent through textChosen.
    EXPECT_EQ(combo.chosenText(), "WAREHOUSE");
    EXPECT_EQ(chosen, QStringList({"WAREHOUSE"}));
    EXPECT_EQ(list.state(), TableCursor::State::Browse);   // the list cursor is never edited

    // Dropped down again with nothing changed: the table is not read again.
    combo.showPopup();
    combo.hidePopup();
    combo.refill();
    // Neither a drop-down nor a refill reads the table again while it is unchanged.
    EXPECT_EQ(combo.lookupList()->readCount(), 1);
    EXPECT_EQ(combo.currentText(), "WAREHOUSE");

    // A text the list does not hold is shown first; a new entry shows at the next drop-down.
    EXPECT_TRUE(combo.choose("ANNEX"));
    EXPECT_EQ(combo.currentText(), "ANNEX");
    // ANNEX is not in the list, so it is added as a third item to be shown.
    EXPECT_EQ(combo.count(), 3);
    f.addRows("location", "location", {"ANNEX"});
    combo.showPopup();
    combo.hidePopup();
    // The table changed, so the next drop-down reads it a second time.
    EXPECT_EQ(combo.lookupList()->readCount(), 2);
    EXPECT_EQ(combo.entries(), QStringList({"ANNEX", "DEBARKING", "WAREHOUSE"}));
    // ANNEX now comes from the table, sorted first, and is not listed twice.
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.currentText(), "ANNEX");

    // The list follows the index its cursor is switched to.
    TableCursor types(*f.t.db, "types", "IndexName");
    types.open();
    f.addRows("types", "type", {"MOTOR", "FAN"});
    DbLookupCombo byType(&f.window);
    byType.setListSource(&types, "type");
    // The types rows were added after the cursor opened and still show, MOTOR then FAN under
    // IndexName.
    EXPECT_EQ(byType.entries(), QStringList({"MOTOR", "FAN"}));
    types.setIndex("bytype");
    byType.refill();
    // After the cursor's index is switched to bytype, a refill lists FAN then MOTOR.
    EXPECT_EQ(byType.entries(), QStringList({"FAN", "MOTOR"}));
    // byType sends nothing to this list; the choose call above sent ANNEX through textChosen as a
    // pick does.
    EXPECT_EQ(chosen, QStringList({"WAREHOUSE", "ANNEX"}));
}

TEST(DbImageTest, LoadsAPictureFromAFile)
{
    WidgetFixture f;
    f.addRows("equipment", "equipcode", {"A"});
    TableCursor c(*f.t.db, "equipment", "IndexName");
    c.open();
    DbImage pic(&c, "eqippic", &f.window);
    // No picture is stored yet, so the image is null.
    EXPECT_TRUE(pic.image().isNull());
    EXPECT_FALSE(pic.loadPicture());   // cancelled: nothing changes
    EXPECT_EQ(c.state(), TableCursor::State::Browse);

    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString path = f.t.file("pump.png");
    ASSERT_TRUE(img.save(path));
    // The next file dialog answers with this path.
    f.dlg.fileAnswers.push_back(path);
    EXPECT_TRUE(pic.loadPicture());
    c.post();
    // After Post and a refresh the picture is read back from the row at its own size.
    c.refresh();
    ASSERT_FALSE(pic.image().isNull());
    EXPECT_EQ(pic.image().size(), QSize(8, 6));

    f.dlg.fileAnswers.push_back(f.t.file("missing.png"));
    EXPECT_FALSE(pic.loadPicture());
    // A file that does not exist is refused with a message naming it.
    EXPECT_TRUE(f.dlg.last().contains("missing.png"));
}

TEST(InfoBarTest, ShowsTheHelpOfTheFocusedControl)
{
    WidgetFixture f;
    f.addRows("equipment", "equipcode", {"A"});
    TableCursor c(*f.t.db, "equipment", "IndexName");
    c.open();
    auto *layout = new QVBoxLayout(&f.window);
    // Made without a parent; the layout puts it into the window.
    auto *code = new DbEdit(&c, "equipcode");
    code->setHelpText("Enter a code for this piece of Equipment.");
    auto *date = new DbDateEdit(&c, "comdate");
    date->setHelpText("Select from the Pop-Up-Calendar, The date the Equipment was commissioned.");
    auto *bare = new DbEdit(&c, "model");   // no help text of its own
    auto *bar = new InfoBar;
    layout->addWidget(code);
    layout->addWidget(date);
    layout->addWidget(bare);
    layout->addWidget(bar);
    ASSERT_TRUE(f.activate());

    code->setFocus();
    // Events are processed so the bar can follow the focus change.
    QApplication::processEvents();
    EXPECT_EQ(bar->text(), "Enter a code for this piece of Equipment.");
    // Focus on the date control's own line edit still shows the date's help.
    date->lineEdit()->setFocus();   // a part of the date control
    QApplication::processEvents();
    EXPECT_EQ(bar->text(), "Select from the Pop-Up-Calendar, The date the Equipment was commissioned.");
    bare->setFocus();
    QApplication::processEvents();
    // A control without help text leaves the previous text in the bar.
    EXPECT_EQ(bar->text(), "Select from the Pop-Up-Calendar, The date the Equipment was commissioned.");
}

TEST(DbMemoTest, LinesAreStoredWithCrLfAndShownAsLines)
{
    WidgetFixture f;
    f.addRows("equipment", "equipcode", {"A"});
    TableCursor c(*f.t.db, "equipment", "IndexName");
    c.open();
    DbMemo notes(&c, "notes", &f.window);
    QTest::keyClicks(&notes, "LINE 1");
    QTest::keyClick(&notes, Qt::Key_Return);
    QTest::keyClicks(&notes, "LINE 2");
    // The Return typed is stored as CR LF.
    EXPECT_EQ(c.field("notes").value().toString(), "LINE 1\r\nLINE 2");
    c.post();
    // Written by another tool with LF alone, or with CR LF: the memo shows two lines.
    for (const char *stored : {"A\nB", "A\r\nB"}) {
        // The update sets every row; there is only one here.
        f.t.db->exec("UPDATE equipment SET notes = ?", {QString::fromLatin1(stored)});
        c.refresh();
        EXPECT_EQ(notes.toPlainText(), "A\nB") << stored;
    }
}

namespace {
// An error box, as the real one does, takes the focus from the control that was left.
struct FocusTakingDialogs : ScriptedDialogs {
    // Records the error as the scripted one does, then clears the focus, so the control that was
    // left gets a focus-out while its error is being shown.
    void error(const QString &text) override
    {
        ScriptedDialogs::error(text);
        if (QWidget *w = QApplication::focusWidget())
            w->clearFocus();
    }
};
} // namespace

TEST(DbEditTest, ARefusedEntryIsReportedOnce)
{
    WidgetFixture f;
    FocusTakingDialogs dlg;
    // Replaces the fixture's dialogs for this test; they are put back at its end.
    setDialogs(&dlg);
    f.addRows("equipment", "equipcode", {"DEB-IF-001"});
    TableCursor c(*f.t.db, "equipment", "IndexName");
    c.open();
    auto *layout = new QVBoxLayout(&f.window);
    auto *price = new DbEdit(&c, "purchprice");
    auto *nav = new DbNavigator(&c);
    layout->addWidget(price);
    layout->addWidget(nav);
    ASSERT_TRUE(f.activate());
    price->setFocus();
    QTest::keyClicks(price, "12x");
    EXPECT_FALSE(nav->click(DbNavigator::Post));
    // The focus-out caused by the error box does not report the refused text a second time.
    EXPECT_EQ(dlg.texts("error").size(), 1) << dlg.last().toStdString();
    EXPECT_EQ(price->text(), "12x");
    setDialogs(&f.dlg);
}

TEST(DbMaskEditTest, AnIncompleteNumberIsRefusedAndTypingStartsAtTheFirstPosition)
{
    WidgetFixture f;
    f.addRows("supplier", "sup_name", {"L&M"});
    TableCursor c(*f.t.db, "supplier", "indexname");
    c.open();
    auto *layout = new QVBoxLayout(&f.window);
    auto *fax = new DbMaskEdit(&c, "sup_fax");
    layout->addWidget(fax);
    ASSERT_TRUE(f.activate());

    // Nine digits leave the last required position blank.
    QTest::keyClicks(fax, "555987654");
    EXPECT_FALSE(fax->commit());
    // The error is the mask's own incomplete text, and nothing is written to the field.
    EXPECT_EQ(f.dlg.texts("error"), QStringList{DbEdit::MaskIncompleteText});
    EXPECT_TRUE(c.field("sup_fax").isNull());
    // Escape gives the entry up.
    QTest::keyClick(fax, Qt::Key_Escape);
    // After Escape, commit succeeds: no entry is left to refuse.
    EXPECT_TRUE(fax->commit());

    // A click in the middle of the empty mask: the digits still start at the first position.
    fax->clear();
    // The click falls in the middle of the empty mask.
    QTest::mouseClick(fax, Qt::LeftButton, {}, QPoint(fax->width() / 2, fax->height() / 2));
    QTest::keyClicks(fax, "5559876543");
    EXPECT_TRUE(fax->commit());
    // The ten digits fill the mask from its first position.
    EXPECT_EQ(c.field("sup_fax").asString(), "(555)-987-6543");
    // Only the error from the nine digits was shown.
    EXPECT_EQ(f.dlg.texts("error").size(), 1);
}

TEST(DbImageTest, AStretchedPictureFillsItsFrame)
{
    WidgetFixture f;
    f.addRows("equipment", "equipcode", {"A"});
    TableCursor c(*f.t.db, "equipment", "IndexName");
    c.open();
    DbImage pic(&c, "eqippic", &f.window);
    // The frame is wider than it is tall, while the picture is square.
    pic.setFixedSize(120, 60);
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(Qt::blue);
    const QString path = f.t.file("square.png");
    ASSERT_TRUE(img.save(path));
    f.dlg.fileAnswers.push_back(path);
    ASSERT_TRUE(pic.loadPicture());
    const QSize frame = pic.contentsRect().size();
    // The square is scaled to the frame's height in both directions: with a 60-pixel-high frame it
    // would be 60 by 60.
    EXPECT_EQ(pic.pixmap().size(), QSize(frame.height(), frame.height()));   // scaled to fit, proportions kept
    pic.setStretched(true);
    // Stretched, the picture takes the frame's exact size and loses its proportions.
    EXPECT_EQ(pic.pixmap().size(), frame);
}

TEST(InfoBarTest, ALongHelpTextIsShownWhole)
{
    WidgetFixture f;
    f.window.setFixedWidth(530);
    auto *layout = new QVBoxLayout(&f.window);
    // An edit with no cursor still gives its help to the bar.
    auto *edit = new DbEdit;
    const QString help = "Enter the Supplier or contractor email address.  It will automatically convert to "
                         "lowercase.  IE: someone@example.com";
    edit->setHelpText(help);
    auto *bar = new InfoBar;
    layout->addWidget(edit);
    layout->addWidget(bar);
    ASSERT_TRUE(f.activate());
    edit->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(bar->text(), help);
    // The text wraps within the bar: what it needs at its width fits its height.
    ASSERT_TRUE(bar->wordWrap());
    bar->repaint();
    // The room for text is the contents rectangle less the margin on each side.
    const QRect room = bar->contentsRect().adjusted(bar->margin(), bar->margin(), -bar->margin(), -bar->margin());
    const QRect need = bar->fontMetrics().boundingRect(room, Qt::TextWordWrap, help);
    // On one line the text is wider than the bar, so it has to wrap.
    EXPECT_GT(bar->fontMetrics().horizontalAdvance(help), bar->contentsRect().width());
    // Wrapped at the bar's width, the text fits in the bar's height.
    EXPECT_LE(need.height(), room.height());
}

TEST(DateBoxTest, ReadsAndWritesTheDateStyleAndTakesACalendarPick)
{
    WidgetFixture f;
    DateBox box(&f.window);
    // An empty box shows spaces where the digits go and keeps the slashes.
    EXPECT_EQ(box.text(), "  /  /    ");
    EXPECT_NE(box.calendarButton(), nullptr);
    // By default the calendar opens from a button, so there is no action.
    EXPECT_EQ(box.calendarAction(), nullptr);
    EXPECT_TRUE(box.isBlank());
    EXPECT_FALSE(box.date().isValid());

    // typed -> the date read (invalid: none), blank or not
    struct Case {
        const char *typed;
        QDate date;
        bool blank;
    };
    const Case cases[] = {
        {"02292024", QDate(2024, 2, 29), false},
        {"02302024", QDate(), false},   // no such day
        {"", QDate(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        box.lineEdit()->clear();
        QTest::keyClicks(box.lineEdit(), c.typed);
        EXPECT_EQ(box.date(), c.date);
        EXPECT_EQ(box.isBlank(), c.blank);
    }

    int changed = 0;
    QObject::connect(&box, &DateBox::changed, [&changed] { ++changed; });
    box.calendarButton()->click();
    EXPECT_TRUE(box.calendar()->isVisible());
    emit box.calendar()->clicked(QDate(2023, 12, 1));
    EXPECT_FALSE(box.calendar()->isVisible());
    EXPECT_EQ(box.text(), "12/01/2023");
    EXPECT_EQ(box.date(), QDate(2023, 12, 1));
    // The pick from the calendar sends changed exactly once.
    EXPECT_EQ(changed, 1);

    // Opened from the icon inside the entry, the calendar belongs to the entry.
    DateBox inside(&f.window, DateEntry::CalendarOpens::FromIcon);
    // Opened from the icon, the box has an action in the entry and no button.
    EXPECT_EQ(inside.calendarButton(), nullptr);
    ASSERT_NE(inside.calendarAction(), nullptr);
    inside.setDate(QDate(2024, 7, 4));
    inside.calendarAction()->trigger();
    // The calendar is a child of the line edit.
    EXPECT_EQ(inside.lineEdit()->findChild<QCalendarWidget *>(), inside.calendar());
    EXPECT_EQ(inside.calendar()->selectedDate(), QDate(2024, 7, 4));
}

TEST(EntryScreenTest, AScreenWithoutReportsTakesARunnerAndStartsNothing)
{
    WidgetFixture f;
    EntryScreen screen("plain", "Plain", QSize(300, 200), &f.window);
    int ran = 0;
    screen.setReportRunner([&ran](const reports::Report &) { ++ran; });   // no reports: kept, never used
    // None of the buttons asked for exist, as the screen has no reports.
    EXPECT_TRUE(screen.reportButtons({"sBitBtn2"}).empty());
    EXPECT_TRUE(screen.reportActions().empty());
    // An unknown report has an empty caption.
    EXPECT_EQ(screen.reportCaption("seniority-list"), QString());
    screen.printReport("seniority-list");
    EXPECT_EQ(ran, 0);
    // Printing an unknown report runs nothing and shows no dialog.
    EXPECT_TRUE(f.dlg.texts().isEmpty());
}
