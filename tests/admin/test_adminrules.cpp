// The rules behind the administration screens, without widgets: the memo re-wrap at 90 and
// 135 columns (and the post it makes), years of service, the between-dates keys, the
// password kept as its hash, and picture files copied into a row.
#include <gtest/gtest.h>
#include "testsupport.h"
#include "admin/dailylog.h"
#include "admin/employees.h"
#include "admin/memowrap.h"
#include "app/pictures.h"
#include "app/helpers.h"
#include "app/passwords.h"
#include "data/tablecursor.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>

using namespace tamsel;
using tamsel::test::TempDb;

namespace {

QString words(int count, const QString &word = QStringLiteral("WORD"))
{
    QStringList w;
    for (int i = 0; i < count; ++i)
        w << word + QString::number(i % 10);
    return w.join(u' ');
}

QByteArray pngBytes(QColor colour = Qt::red)
{
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

QString writeFile(const TempDb &t, const QString &name, const QByteArray &bytes)
{
    QFile f(t.file(name));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return f.fileName();
}

} // namespace

TEST(MemoWrap, LinesAreHeldToTheWidthWithoutLosingACharacter)
{
    const QString line120 = words(24);            // 24 five-letter words: 143 characters
    const QString line200 = words(40).left(200);
    // text, width, the lines expected (empty: only checked for width and content)
    struct Case { QString text; int width; QStringList lines; };
    const std::vector<Case> cases = {
        {line120.left(120), 90, {}},
        {line200, 135, {}},
        {"SHORT LINE", 90, {"SHORT LINE"}},
        {"", 90, {""}},
        // A break goes after the last blank, hyphen or tab that keeps the line within the width.
        {"AAAA BBBB CCCC", 10, {"AAAA BBBB ", "CCCC"}},
        {"AAAA-BBBB-CCCC", 10, {"AAAA-BBBB-", "CCCC"}},
        {"AAAA\tBBBB\tCCCC", 10, {"AAAA\tBBBB\t", "CCCC"}},
        {"AAAAAAAAA BBBB", 10, {"AAAAAAAAA ", "BBBB"}},
        // A word longer than the width runs on to the first break after it.
        {"AAAAAAAAAAAAAA BB CC", 10, {"AAAAAAAAAAAAAA ", "BB CC"}},
        {"AAAAAAAAAAAAAA", 10, {"AAAAAAAAAAAAAA"}},
        // Existing line breaks stay; each line is wrapped on its own.
        {"AAAA BBBB CCCC\nDD\n\nEEEE FFFF GGGG", 10, {"AAAA BBBB ", "CCCC", "DD", "", "EEEE FFFF ", "GGGG"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString wrapped = wrapText(c.text, c.width);
        const QStringList lines = wrapped.split(QStringLiteral("\r\n"));
        EXPECT_EQ(wrapped.count(u'\n'), wrapped.count(QStringLiteral("\r\n"))) << "every line break is CR LF";
        if (!c.lines.isEmpty()) {
            EXPECT_EQ(lines, c.lines);
        } else {
            EXPECT_GT(lines.size(), 1);
            for (const QString &l : lines)
                EXPECT_LE(l.size(), c.width) << l.toStdString();
        }
        EXPECT_EQ(QString(wrapped).remove(u'\r').remove(u'\n'), QString(c.text).remove(u'\n'))
            << "only breaks are added";
        EXPECT_EQ(wrapText(wrapped, c.width), wrapped) << "wrapped text wraps to itself";
    }
    // A text with CR LF breaks keeps them and breaks the same way; LF alone becomes CR LF.
    EXPECT_EQ(wrapText("AAAA BBBB CCCC\r\nDD", 10), "AAAA BBBB \r\nCCCC\r\nDD");
    EXPECT_EQ(wrapText("AAAA BBBB CCCC\nDD", 10), "AAAA BBBB \r\nCCCC\r\nDD");
    EXPECT_EQ(wrapText("SHORT\nLINES\n", 90), "SHORT\r\nLINES\r\n");
}

TEST(MemoWrap, LeavingTheMemoPostsTheRowWrapped)
{
    TempDb t;
    TableCursor log(*t.db, "dailylog", "indexname");
    log.open();

    // No row and none being typed: nothing is written.
    rewrapMemo(log, "Log_info", DailyLogWrapColumns);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(log.recordCount(), 0);

    // A new entry being typed is posted, wrapped.
    log.insert();
    log.field("log_date").setAsString("12/01/2026");
    log.field("Log_info").setAsString(words(30));
    rewrapMemo(log, "Log_info", DailyLogWrapColumns);
    EXPECT_EQ(log.state(), TableCursor::State::Browse);
    TableCursor check(*t.db, "dailylog", "indexname");
    check.open();
    const QStringList lines = check.field("Log_info").asString().split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.size(), 2);
    for (const QString &l : lines)
        EXPECT_LE(l.size(), 90);

    // A row browsed and not changed is posted all the same, and stays as it was.
    const QString before = check.field("Log_info").asString();
    rewrapMemo(log, "Log_info", DailyLogWrapColumns);
    EXPECT_EQ(log.state(), TableCursor::State::Browse);
    check.refresh();
    EXPECT_EQ(check.field("Log_info").asString(), before);

    // The incident description at 135.
    TableCursor inc(*t.db, "incident", "indexname");
    inc.open();
    inc.insert();
    inc.field("inc_incident").setAsString(words(40).left(200));
    rewrapMemo(inc, "inc_incident", IncidentWrapColumns);
    const QStringList incLines = inc.field("inc_incident").asString().split(QStringLiteral("\r\n"));
    EXPECT_EQ(incLines.size(), 2);
    EXPECT_LE(incLines[0].size(), 135);
    EXPECT_GT(incLines[0].size(), 125);
}

TEST(YearsOfService, WholeYearsFromTheHireDateOrNothing)
{
    const QString today = "06/02/2013";
    const QDate t(2013, 6, 2);
    // hire date -> years shown
    const std::vector<std::pair<QString, QString>> cases = {
        {DateTextFromDate(t.addDays(-1295)), "4"},   // 3.55 years, rounded
        {DateTextFromDate(t.addDays(-365)), "1"},
        {DateTextFromDate(t.addDays(-182)), "0"},
        {DateTextFromDate(t.addDays(-183)), "1"},    // 0.501
        {DateTextFromDate(t.addDays(3652)), "10"},   // a date after today counts all the same
        {today, "0"},
        {"", ""},
        {"  /  /    ", ""},
        {"13/45/2012", ""},
        {"02/30/2012", ""},
        {"NOT A DATE", ""},
    };
    for (const auto &[hired, years] : cases) {
        SCOPED_TRACE(hired.toStdString());
        EXPECT_NO_THROW(EXPECT_EQ(yearsOfServiceText(hired, today), years));
    }
}

TEST(BetweenDates, ABoxWithoutADigitGivesNoKey)
{
    // box text -> key (empty: none; the box beeps and keeps the focus)
    const std::vector<std::pair<QString, QString>> cases = {
        {"  /  /    ", ""}, {"", ""}, {"   ", ""}, {"//", ""},
        {"12/01/2026", "20261201"}, {" 03/04/2025  ", "20250304"}, {"01/31/1999", "19990131"},
    };
    for (const auto &[text, key] : cases) {
        SCOPED_TRACE(text.toStdString());
        const auto got = betweenDatesKey(text);
        EXPECT_EQ(got.has_value(), !key.isEmpty());
        if (got) {
            EXPECT_EQ(*got, key);
        }
    }
    // Not checked as a date: the key is whatever DateKey makes of the text.
    EXPECT_EQ(betweenDatesKey("13/45/2026"), DateKey("13/45/2026"));
}

TEST(Passwords, ATypedPasswordIsKeptAsItsHashInCapitals)
{
    const QString hash = passwordToStore("  secret 1 ");
    EXPECT_TRUE(isPasswordHash(hash));
    EXPECT_FALSE(hash.contains("SECRET", Qt::CaseInsensitive));
    EXPECT_TRUE(verifyPassword("SECRET 1", hash)) << "what the log-in compares: capitals, trimmed";
    EXPECT_FALSE(verifyPassword("secret 1", hash));
    EXPECT_NE(passwordToStore("SECRET 1"), hash) << "salted";
    EXPECT_TRUE(passwordToStore("   ").isEmpty());
    EXPECT_TRUE(passwordToStore("").isEmpty());

    TempDb t;
    TableCursor emp(*t.db, "employee");
    emp.open();
    emp.insert();
    emp.field("password").setValue("OLD");
    EXPECT_FALSE(storeTypedPassword(emp.field("password"), "  "));
    EXPECT_EQ(emp.field("password").asString(), "OLD") << "blanks keep the stored password";
    EXPECT_TRUE(storeTypedPassword(emp.field("password"), "new"));
    EXPECT_TRUE(verifyPassword("NEW", emp.field("password").asString()));
    EXPECT_LE(emp.field("password").asString().size(), 128) << "fits the field";
    emp.post();
}

TEST(Pictures, AFileThatIsNoPictureLeavesTheRowAlone)
{
    TempDb t;
    const QByteArray red = pngBytes(Qt::red), blue = pngBytes(Qt::blue);
    const QString redFile = writeFile(t, "red.png", red);
    const QString blueFile = writeFile(t, "blue.png", blue);
    const QString textFile = writeFile(t, "notes.jpg", "this is no picture");
    const QString emptyFile = writeFile(t, "empty.bmp", "");

    TableCursor emp(*t.db, "employee", "indexname");
    emp.open();
    // An empty table gets its row with the picture.
    storePicture(emp, "emp_pic", redFile);
    EXPECT_EQ(emp.state(), TableCursor::State::Browse);
    EXPECT_EQ(emp.recordCount(), 1);
    EXPECT_EQ(emp.field("emp_pic").asBytes(), red);

    // Refused files: nothing is put into edit state, the picture stays.
    for (const QString &bad : {textFile, emptyFile, t.file("missing.png")}) {
        SCOPED_TRACE(bad.toStdString());
        try {
            storePicture(emp, "emp_pic", bad);
            ADD_FAILURE() << "accepted";
        } catch (const TamselError &e) {
            EXPECT_TRUE(e.text().contains(QFileInfo(bad).fileName())) << e.text().toStdString();
        }
        EXPECT_EQ(emp.state(), TableCursor::State::Browse);
        EXPECT_EQ(emp.field("emp_pic").asBytes(), red);
    }

    // Edits typed on the row are posted with the picture.
    emp.edit();
    emp.field("emp_name").setAsString("ARVID TENNELBY");
    storePicture(emp, "emp_pic", blueFile);
    TableCursor check(*t.db, "employee");
    check.open();
    EXPECT_EQ(check.field("emp_name").asString(), "ARVID TENNELBY");
    EXPECT_EQ(check.field("emp_pic").asBytes(), blue);
}
