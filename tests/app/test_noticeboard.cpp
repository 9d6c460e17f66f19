// The notice board: which alarms, work orders and issued PMs are listed and in what
// order, and the notice file's exact bytes.
#include "shellfixture.h"
#include "app/noticeboard.h"
#include <QFile>
#include <optional>

using namespace tamsel;
using tamsel::test::ShellTest;

namespace {

void setFlag(TableCursor &c, const char *field, std::optional<bool> v)
{
    if (v)
        c.field(field).setAsBool(*v);
    else
        c.field(field).clear();
}

void addAlarm(Database &db, const QDate &date, const QString &reason, std::optional<bool> completed)
{
    TableCursor c(db, "alarm");
    c.open();
    c.insert();
    c.field("equipid").setAsInteger(1);
    c.field("alarmdate").setAsDate(date);
    c.field("reason").setAsString(reason);
    setFlag(c, "completed", completed);
    c.post();
}

void addWorkOrder(Database &db, const QDate &created, const QString &task, std::optional<bool> closed)
{
    TableCursor c(db, "workorder");
    c.open();
    c.insert();
    c.field("equipid").setAsInteger(1);
    c.field("created").setAsDate(created);
    c.field("task").setAsString(task);
    setFlag(c, "Closed", closed);
    c.post();
}

void addIssuedPm(Database &db, const QDate &issued, const QString &codedesc, std::optional<bool> closed)
{
    TableCursor c(db, "pmissue");
    c.open();
    c.insert();
    c.field("equipid").setAsInteger(1);
    c.field("issuedate").setAsDate(issued);
    c.field("codedesc").setAsString(codedesc);
    setFlag(c, "pmclose", closed);
    c.post();
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QByteArray utf16le(const QString &s)
{
    QByteArray out;
    for (QChar c : s) {
        out += char(c.unicode() & 0xff);
        out += char(c.unicode() >> 8);
    }
    return out;
}

} // namespace

TEST_F(ShellTest, EmptyBoardIsJustTheByteOrderMark)
{
    addAlarm(db(), QDate(2013, 6, 3), "TOMORROW", false);
    addWorkOrder(db(), QDate(2013, 5, 1), "DONE", true);
    addIssuedPm(db(), QDate(2013, 5, 1), "DONE", true);
    const QString path = appPaths().noticeFile;
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older and longer notice file that must go");
    old.close();

    EXPECT_TRUE(buildNoticeBoard(db(), path).isEmpty());
    EXPECT_EQ(fileBytes(path), QByteArray("\xFF\xFE", 2));
}

TEST_F(ShellTest, BoardListsDueAlarmsThenOpenWorkOrdersThenOpenPms)
{
    // Alarms walk in date order (IndexName is keyed by the date); no date sorts first.
    addAlarm(db(), QDate(2013, 6, 2), "  OIL CHANGE ", false);         // today: listed
    addAlarm(db(), QDate(2013, 6, 3), "TOMORROW", false);              // not yet due
    addAlarm(db(), QDate(2012, 1, 9), "OLD BUT DONE", true);           // completed
    addAlarm(db(), QDate(2013, 5, 30), "NO FLAG", std::nullopt);       // no value: open
    addAlarm(db(), QDate(), "NO DATE", false);                         // empty date: listed
    // Work orders walk by the closed flag (no value first), then by number.
    addWorkOrder(db(), QDate(2013, 5, 1), "REPLACE BELT", false);      // 1
    addWorkOrder(db(), QDate(2013, 5, 2), "CLOSED ONE", true);         // 2
    addWorkOrder(db(), QDate(2013, 5, 3), " FIX GUARD ", std::nullopt);// 3
    addWorkOrder(db(), QDate(), "UNDATED", false);                     // 4
    // Issued PMs walk in stored order.
    addIssuedPm(db(), QDate(2013, 6, 1), "PUMP-1 MAIN PUMP", false);   // 1
    addIssuedPm(db(), QDate(2013, 6, 1), "PUMP-2 SPARE", true);        // 2
    addIssuedPm(db(), QDate(2013, 4, 1), "  LATHE ", std::nullopt);    // 3

    const QStringList expected = {
        "Alarm  --NO DATE Is ready or is past due Date.",
        "Alarm  05/30/2013--NO FLAG Is ready or is past due Date.",
        "Alarm  06/02/2013--OIL CHANGE Is ready or is past due Date.",
        "Work Order 3--05/03/2013--FIX GUARD-- Not completed or Closed.",
        "Work Order 1--05/01/2013--REPLACE BELT-- Not completed or Closed.",
        "Work Order 4----UNDATED-- Not completed or Closed.",
        "Issued PM 1--06/01/2013--PUMP-1 MAIN PUMP-- Not completed or Closed.",
        "Issued PM 3--04/01/2013--LATHE-- Not completed or Closed.",
    };
    const QString path = appPaths().noticeFile;
    EXPECT_EQ(buildNoticeBoard(db(), path), expected);

    QByteArray bytes("\xFF\xFE", 2);
    for (const QString &l : expected)
        bytes += utf16le(l + "\r\n");
    EXPECT_EQ(fileBytes(path), bytes);
    EXPECT_EQ(session().TodayKey, "20130602");
}

TEST_F(ShellTest, NoticeFileKeepsTextOutsideLatin1)
{
    const QStringList lines = {"Alarm  06/02/2013--ÇEŞME VANASI Is ready or is past due Date.", "Ω"};
    const QString path = appPaths().noticeFile;
    writeNoticeFile(path, lines);
    EXPECT_EQ(readNoticeFile(path), lines);
    EXPECT_EQ(fileBytes(path).mid(2, 2), QByteArray("A\0", 2));
    EXPECT_TRUE(readNoticeFile(path + ".missing").isEmpty());
    EXPECT_THROW(writeNoticeFile(t.file("no/such/folder/Notice.Txt"), lines), TamselError);

    // Only CR LF ends a line: a lone line feed, or an empty line, stays what it is.
    const QStringList odd = {"Work Order 7--06/02/2013--LINE ONE\nLINE TWO-- Not completed or Closed.", "", "\nX", "Y\r"};
    writeNoticeFile(path, odd);
    EXPECT_EQ(readNoticeFile(path), odd);
    // A file whose last line has no line end still gives that line.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("\xFF\xFEO\0K\0", 6));
    f.close();
    EXPECT_EQ(readNoticeFile(path), QStringList({"OK"}));
}

TEST_F(ShellTest, DropDownModelServesTheFileAndKeepsItsLinesWhenTheFileIsReplaced)
{
    const QString path = appPaths().noticeFile;
    const QStringList first = {"Work Order 1--05/01/2013--REPLACE BELT-- Not completed or Closed.", "", "Ω"};
    writeNoticeFile(path, first);
    NoticeLines model;
    model.load(path);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(0)).toString(), first[0]);
    EXPECT_EQ(model.data(model.index(2), Qt::EditRole).toString(), "Ω");
    EXPECT_FALSE(model.data(model.index(1), Qt::DecorationRole).isValid());
    EXPECT_EQ(model.lines(), first);

    // Another copy starting in the same folder writes its own board: the lines shown here stay.
    writeNoticeFile(path, {"Issued PM 9--06/02/2013--GREASE-- Not completed or Closed."});
    EXPECT_EQ(model.lines(), first);
    model.load(path);
    EXPECT_EQ(model.lines(), QStringList({"Issued PM 9--06/02/2013--GREASE-- Not completed or Closed."}));

    // Lines given directly (the file could not be written), and a missing file: nothing.
    model.setLines({"A", "B"});
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.line(1), "B");
    model.load(path + ".missing");
    EXPECT_EQ(model.rowCount(), 0);
}
