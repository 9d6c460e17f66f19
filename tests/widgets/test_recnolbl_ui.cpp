// The record-number label beside every navigator.
#include <gtest/gtest.h>
#include "widgetfixture.h"
#include "admin/RecNoLbl.h"
#include "widgets/dbnavigator.h"

using namespace tamsel;
using tamsel::test::WidgetFixture;

TEST(TRecNoLabelTest, FollowsMovesInsertsAndDeletes)
{
    WidgetFixture f;
    // A label with no data source shows zeros, has position -1 and is right-aligned.
    TRecNoLabel none;
    EXPECT_EQ(none.text(), "Record 0 of 0 Total Records");
    EXPECT_EQ(none.position(), -1);
    EXPECT_TRUE(none.alignment() & Qt::AlignRight);

    QStringList codes;
    // Zero-padded codes, "DEPT 01" to "DEPT 17", so that index order is the same as number order.
    for (int i = 1; i <= 17; ++i)
        codes << QString("DEPT %1").arg(i, 2, 10, QChar('0'));
    f.addRows("department", "department", codes);
    TableCursor c(*f.t.db, "department", "indexname");
    TRecNoLabel label;
    label.setDataSource(&c);
    EXPECT_EQ(label.text(), "Record 0 of 0 Total Records");   // closed table
    // While the table is closed, setPosition is ignored and the position stays -1.
    label.setPosition(5);                                     // ignored while closed
    EXPECT_EQ(label.position(), -1);

    c.open();
    EXPECT_EQ(label.text(), "Record 1 of 17 Total Records");
    DbNavigator nav(&c);
    nav.click(DbNavigator::Last);
    EXPECT_EQ(label.text(), "Record 17 of 17 Total Records");
    nav.click(DbNavigator::Prior);
    EXPECT_EQ(label.text(), "Record 16 of 17 Total Records");
    EXPECT_EQ(label.position(), 16);

    c.findNearest("DEPT 03");
    EXPECT_EQ(label.text(), "Record 3 of 17 Total Records");
    // The delete leaves the cursor on "DEPT 04", which now takes position 3 of 16.
    nav.click(DbNavigator::Delete);
    EXPECT_EQ(label.text(), "Record 3 of 16 Total Records");
    EXPECT_EQ(c.field("department").asString(), "DEPT 04");

    nav.click(DbNavigator::Insert);
    // "AAA" sorts before every "DEPT" code, so after the post the new row is record 1 of 17.
    c.field("department").setAsString("AAA");
    nav.click(DbNavigator::Post);
    EXPECT_EQ(label.text(), "Record 1 of 17 Total Records");

    // setPosition moves the cursor: AAA, 01, 02, 04 ... puts "DEPT 09" at position 9.
    label.setPosition(9);
    EXPECT_EQ(c.field("department").asString(), "DEPT 09");
    EXPECT_EQ(label.text(), "Record 9 of 17 Total Records");

    c.close();
    EXPECT_EQ(label.text(), "Record 0 of 0 Total Records");
}

TEST(TRecNoLabelTest, FormatStr)
{
    WidgetFixture f;
    f.addRows("department", "department", {"A", "B", "C", "D"});
    TableCursor c(*f.t.db, "department", "indexname");
    // Two Next calls leave the cursor on the third of four rows, the 3 and 4 that each format
    // fills in.
    c.open();
    c.next();
    c.next();
    TRecNoLabel label;
    label.setDataSource(&c);

    const struct {
        const char *format;
        const char *shown;
    } cases[] = {
        {"%d/%d", "3/4"},
        {"   ", "Record 3 of 4 Total Records"},
        {"", "Record 3 of 4 Total Records"},
        {" %d ", " 3 "},                       // kept untrimmed
        {"%d of %d (100%%) %s %d", "3 of 4 (100%) %s %d"},   // nothing but two %d is read
    };
    // A blank or space-only format falls back to the default text. Only the first two %d are
    // filled in and %% shows as %; any other specifier stays as literal text.
    for (const auto &k : cases) {
        label.setFormatStr(k.format);
        EXPECT_EQ(label.text(), k.shown) << k.format;
    }
    // Setting the FormatStr property to an empty string restores DefaultFormat.
    label.setProperty("FormatStr", "");
    EXPECT_EQ(label.formatStr(), TRecNoLabel::DefaultFormat);
}

TEST(TRecNoLabelTest, ARowBeingInsertedHasNoPositionYet)
{
    WidgetFixture f;
    TableCursor empty(*f.t.db, "alarm", "IndexName");
    empty.open();
    f.addRows("department", "department", {"A", "B", "C", "D", "E"});
    TableCursor five(*f.t.db, "department", "indexname");
    five.open();
    five.last();

    // table, label before the insert, after it, after cancel
    const struct {
        TableCursor *cursor;
        const char *before, *cancelled;
    } cases[] = {{&empty, "Record 0 of 0 Total Records", "Record 0 of 0 Total Records"},
                 {&five, "Record 5 of 5 Total Records", "Record 5 of 5 Total Records"}};
    // On an empty table and on the last of five rows alike, an insert shows zeros and position -1,
    // and a cancel brings back the text shown before it.
    for (const auto &k : cases) {
        TRecNoLabel label;
        label.setDataSource(k.cursor);
        DbNavigator nav(k.cursor);
        EXPECT_EQ(label.text(), k.before);
        nav.click(DbNavigator::Insert);
        EXPECT_EQ(label.text(), "Record 0 of 0 Total Records") << k.cursor->tableName().toStdString();
        EXPECT_EQ(label.position(), -1);
        nav.click(DbNavigator::Cancel);
        EXPECT_EQ(label.text(), k.cancelled);
    }
}
