// Date texts and keys in every style, day arithmetic and its error, times, texts, numbers,
// the shell actions and the version.
#include <gtest/gtest.h>

#include "app/helpers.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <ostream>
#include <vector>

using namespace tamsel;

// Readable failure messages for texts.
void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Every test starts in the pinned style (month-first, four-digit years, window from 1956)
// and puts back the style, the clock and the shell runner it changed.
class Helpers : public ::testing::Test {
protected:
    // Saves the style in force before overwriting it, so TearDown can put it back whatever it was
    // and the tests do not depend on the order they run in.
    void SetUp() override
    {
        saved = dateStyle();
        setDateStyle(DateStyle{});
    }
    // Empty functions put the defaults back. TodayAndTimeComeFromTheClock shows that an empty
    // clock means the system clock. The later shell tests rely on an empty runner meaning the real
    // one.
    void TearDown() override
    {
        setDateStyle(saved);
        setClock({});
        setShellRunner({});
    }
    // The default windowStart matches the pinned style, so only a test that passes a window of its
    // own moves the century break.
    static void useStyle(DateOrder order, bool fourDigits, int windowStart = 1956)
    {
        DateStyle s;
        s.order = order;
        s.fourDigitYears = fourDigits;
        s.windowStart = windowStart;
        setDateStyle(s);
    }
    // The style found at SetUp, restored in TearDown.
    DateStyle saved;
};

// ---------------------------------------------------------------- the style from the system format

TEST_F(Helpers, StyleFollowsTheSystemFormat)
{
    // Each case has a format, the order it must give and whether years have four digits. Both
    // pattern styles appear: Qt letters in either case ("DD-MM-YYYY") and strftime codes, where %D
    // is month-first with two digits and %F is year-first with four. For day-first orders, the
    // separator alone picks the slash, dash or dot variant.
    struct Case { const char *format; DateOrder order; bool fourDigits; };
    const std::vector<Case> cases = {
        {"MM/dd/yyyy", DateOrder::MonthFirst, true},
        {"M/d/yy", DateOrder::MonthFirst, false},
        {"dd/MM/yyyy", DateOrder::DayFirstSlash, true},
        {"DD-MM-YYYY", DateOrder::DayFirstDash, true},
        {"dd.MM.yy", DateOrder::DayFirstDot, false},
        {"yyyy-MM-dd", DateOrder::YearFirst, true},
        {"%m/%d/%Y", DateOrder::MonthFirst, true},
        {"%d/%m/%y", DateOrder::DayFirstSlash, false},
        {"%d.%m.%Y", DateOrder::DayFirstDot, true},
        {"%d-%m-%Y", DateOrder::DayFirstDash, true},
        {"%D", DateOrder::MonthFirst, false},
        {"%F", DateOrder::YearFirst, true},
        {"%Y. %m. %d.", DateOrder::YearFirst, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        // With 2026 passed as the current year, every case expects a window starting at 1956,
        // seventy years earlier, whatever the format.
        const DateStyle s = dateStyleFromFormat(QString::fromUtf8(c.format), 2026);
        EXPECT_EQ(s.order, c.order);
        EXPECT_EQ(s.fourDigitYears, c.fourDigits);
        EXPECT_EQ(s.windowStart, 1956);
    }
}

TEST_F(Helpers, SeparatorsAndBlankDates)
{
    // The blank date is the mask with spaces where digits go: 2+1+2+1+4 gives ten characters with
    // four-digit years. With two-digit years it shrinks to eight ("  -  -  ").
    EXPECT_EQ(DateStyle{}.separator(), QChar(u'/'));
    EXPECT_EQ(DateStyle{}.blankDate(), QStringLiteral("  /  /    "));
    DateStyle s;
    s.order = DateOrder::DayFirstDash;
    s.fourDigitYears = false;
    EXPECT_EQ(s.blankDate(), QStringLiteral("  -  -  "));
    s.order = DateOrder::DayFirstDot;
    EXPECT_EQ(s.separator(), QChar(u'.'));
    // Year-first uses '.' and puts the four year spaces first.
    s.order = DateOrder::YearFirst;
    s.fourDigitYears = true;
    EXPECT_EQ(s.blankDate(), QStringLiteral("    .  .  "));
}

TEST_F(Helpers, SystemFormatOverrideAndCLocale)
{
    // An explicit format is handed back unchanged, without consulting the locale.
    EXPECT_EQ(systemShortDateFormat(QStringLiteral("dd.MM.yyyy")), QStringLiteral("dd.MM.yyyy"));

    const QByteArray old = qgetenv("LC_ALL");
    // Kept apart from the value because qgetenv gives an empty array both for unset and for
    // set-to-empty. Without it, restoring could leave LC_ALL set when it was not.
    const bool hadOld = qEnvironmentVariableIsSet("LC_ALL");
    qputenv("LC_ALL", "C");
    const QString format = systemShortDateFormat();
    if (hadOld)
        qputenv("LC_ALL", old);
    else
        qunsetenv("LC_ALL");
    // The C locale must come out as month-first with four-digit years, the same as the pinned
    // default.
    EXPECT_EQ(format, QStringLiteral("MM/dd/yyyy"));
    const DateStyle s = dateStyleFromFormat(format, 2026);
    EXPECT_EQ(s.order, DateOrder::MonthFirst);
    EXPECT_TRUE(s.fourDigitYears);
}

// ---------------------------------------------------------------- reading and keys

TEST_F(Helpers, ReadingAndKeysInTheDefaultStyle)
{
    // Each case has an input, the normalised text and the sort key. Input may use any of / - . and
    // spaces as padding. Reading pads each part to two digits and writes the style's separator.
    // The key is yyyymmdd, and two-digit years are placed by the window: with a start of 1956, 55
    // becomes 2055 and 56 becomes 1956.
    struct Case { const char *text; const char *read; const char *key; };
    const std::vector<Case> cases = {
        {"06/02/2013", "06/02/2013", "20130602"},
        {"6/2/2013", "06/02/2013", "20130602"},
        {" 6/ 2/2013", "06/02/2013", "20130602"},
        {"6-2-2013", "06/02/2013", "20130602"},
        {"6.2.2013", "06/02/2013", "20130602"},
        {"6/2/13", "06/02/2013", "20130602"},
        {"6/2/55", "06/02/2055", "20550602"},     // the window: 00-55 are 2000-2055
        {"6/2/56", "06/02/1956", "19560602"},     // and 56-99 are 1956-1999
        {"06/02/2013xyz", "06/02/2013", "20130602"},   // cut to 10 characters
        {"6/2", "06/02/2000", "20000602"},      // a missing year reads as 00
        {"  /  /    ", "  /  /    ", "        "},   // blank: sorts before every date
        {"", "", "20"},                          // sorts before every key from 2000 on
        {"abc", "abc", "20ab"},                  // no separator: used unchanged
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadDateText(QString::fromUtf8(c.text)), QString::fromUtf8(c.read));
        EXPECT_EQ(DateKey(QString::fromUtf8(c.text)), QString::fromUtf8(c.key));
    }
    // "20" is a proper prefix of "20000101", so it compares less. An empty date thus sorts before
    // every key from 2000 on.
    EXPECT_LT(DateKey(QString()), DateKey(QStringLiteral("01/01/2000")));
    EXPECT_EQ(DateFromKey(QStringLiteral("20130602")), QStringLiteral("06/02/2013"));
    // A key turned back into text and keyed again must round-trip, here across the 1999 century.
    EXPECT_EQ(DateFromKey(DateKey(QStringLiteral("12/31/1999"))), QStringLiteral("12/31/1999"));
}

TEST_F(Helpers, ReadingAndKeysInOtherStyles)
{
    // fromKey is what DateFromKey writes for the key. It follows the style's year width, not the
    // width the text was typed with.
    struct Case {
        DateOrder order; bool fourDigits; const char *text; const char *read; const char *key;
        const char *fromKey;
    };
    // The second row shows the asymmetry: in a two-digit style, "6/2/2013" reads back as
    // "06/02/2013", keeping the typed width, but its key returns "06/02/13". Year-first also
    // accepts slashes and dashes in input and writes dots.
    const std::vector<Case> cases = {
        {DateOrder::MonthFirst, false, "6/2/13", "06/02/13", "20130602", "06/02/13"},
        {DateOrder::MonthFirst, false, "6/2/2013", "06/02/2013", "20130602", "06/02/13"},
        {DateOrder::DayFirstSlash, true, "2/6/13", "02/06/2013", "20130602", "02/06/2013"},
        {DateOrder::DayFirstDash, true, "02-06-2013", "02-06-2013", "20130602", "02-06-2013"},
        {DateOrder::DayFirstDot, false, "2.6.13", "02.06.13", "20130602", "02.06.13"},
        {DateOrder::DayFirstDot, true, "2/6/99", "02.06.1999", "19990602", "02.06.1999"},
        {DateOrder::YearFirst, true, "13/6/2", "2013.06.02", "20130602", "2013.06.02"},
        {DateOrder::YearFirst, false, "2013-06-02", "2013.06.02", "20130602", "13.06.02"},
        {DateOrder::YearFirst, false, "13.6.2", "13.06.02", "20130602", "13.06.02"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Each row sets its own style, since order and width differ per case; TearDown restores
        // the original.
        useStyle(c.order, c.fourDigits);
        EXPECT_EQ(ReadDateText(QString::fromUtf8(c.text)), QString::fromUtf8(c.read));
        EXPECT_EQ(DateKey(QString::fromUtf8(c.text)), QString::fromUtf8(c.key));
        EXPECT_EQ(DateFromKey(QString::fromUtf8(c.key)), QString::fromUtf8(c.fromKey));
        // DateFromText must agree with the key read as yyyyMMdd, so both routes give the same
        // calendar day.
        EXPECT_EQ(DateFromText(QString::fromUtf8(c.text)),
                  QDate::fromString(QString::fromUtf8(c.key), QStringLiteral("yyyyMMdd")));
    }
}

TEST_F(Helpers, ValidityOfDateTexts)
{
    struct Case { const char *text; bool valid; };
    // Leap rules in full: 2012 and 2000 are leap years, 2013 and 1900 are not. Month lengths are
    // checked (April and September have 30 days). "6/2/" is valid because a missing year reads as
    // 00, i.e. 2000. A blank mask, year 0000 and four parts are invalid.
    const std::vector<Case> cases = {
        {"02/29/2012", true},  {"02/29/2013", false}, {"02/29/2000", true},
        {"02/29/1900", false}, {"02/28/1900", true},  {"04/30/2013", true},
        {"04/31/2013", false}, {"09/31/2013", false}, {"12/31/2013", true},
        {"12/32/2013", false}, {"13/01/2013", false}, {"00/10/2013", false},
        {"10/00/2013", false}, {"1a/02/2013", false}, {"6/2/2013", true},
        {"6/2/13", true},      {"6/2/", true},        {"", false},
        {"  /  /    ", false}, {"06/02/0000", false}, {"1/2/3/4", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsValidDateText(QString::fromUtf8(c.text)), c.valid);
        // Validity and QDate validity must agree for every text, so callers can use either test.
        EXPECT_EQ(DateFromText(QString::fromUtf8(c.text)).isValid(), c.valid);
    }
    // Two-digit years are checked in their window's century: 00 is 2000, a leap year.
    useStyle(DateOrder::DayFirstDot, false);
    EXPECT_TRUE(IsValidDateText(QStringLiteral("29.02.00")));
    // 2100 is divisible by 100 but not by 400, so it has no 29 February even when typed in full.
    EXPECT_FALSE(IsValidDateText(QStringLiteral("29.02.2100")));
    useStyle(DateOrder::DayFirstDot, false, 1850);   // 00 is now 1900, not a leap year
    EXPECT_FALSE(IsValidDateText(QStringLiteral("29.02.00")));
}

TEST_F(Helpers, DateTextsFromDates)
{
    // DateTextFromDate writes the current style; an invalid QDate gives an empty text rather than
    // a mask.
    const QDate d(2013, 6, 2);
    EXPECT_EQ(DateTextFromDate(d), QStringLiteral("06/02/2013"));
    EXPECT_EQ(DateTextFromDate(QDate()), QString());
    useStyle(DateOrder::DayFirstDot, false);
    EXPECT_EQ(DateTextFromDate(d), QStringLiteral("02.06.13"));
    // In the two-digit style, 1999 is written "99", and the window from 1956 reads it back as
    // 1999.
    EXPECT_EQ(DateFromText(DateTextFromDate(QDate(1999, 12, 31))), QDate(1999, 12, 31));
    useStyle(DateOrder::YearFirst, true);
    EXPECT_EQ(DateTextFromDate(d), QStringLiteral("2013.06.02"));
}

TEST_F(Helpers, StoredDatesAsTextsAndKeys)
{
    // The fast path from the stored form agrees with going through QDate in every style.
    struct Style { DateOrder order; bool four; };
    // Mixes both year widths and every separator, so the fast path is checked against each way of
    // formatting.
    const Style styles[] = {{DateOrder::MonthFirst, true}, {DateOrder::MonthFirst, false}, {DateOrder::DayFirstDot, true},
                            {DateOrder::DayFirstDash, false}, {DateOrder::DayFirstSlash, true}, {DateOrder::YearFirst, true}};
    for (const auto &st : styles) {
        useStyle(st.order, st.four);
        // 2000-02-29 is included as a leap day that only a correct century rule accepts.
        for (const QDate d : {QDate(2013, 6, 2), QDate(1999, 12, 31), QDate(2000, 2, 29)}) {
            EXPECT_EQ(DateTextFromIso(d.toString(Qt::ISODate)), DateTextFromDate(d));
            EXPECT_EQ(DateKeyFromIso(d.toString(Qt::ISODate)), d.toString(QStringLiteral("yyyyMMdd")));
        }
    }
    useStyle(DateOrder::MonthFirst, true);
    // A time after the date part is ignored; only the first ten ISO characters decide the text.
    EXPECT_EQ(DateTextFromIso(QStringLiteral("2013-06-02 14:05:09")), QStringLiteral("06/02/2013"));
    // Anything else is read as a date text: shown as it is, keyed as DateKey keys it.
    EXPECT_EQ(DateTextFromIso(QStringLiteral("06/02/2013")), QStringLiteral("06/02/2013"));
    EXPECT_EQ(DateKeyFromIso(QStringLiteral("6/2/2013")), QStringLiteral("20130602"));
    // An empty stored value keys exactly like an empty date text, so it sorts in the same place.
    EXPECT_EQ(DateKeyFromIso(QString()), DateKey(QString()));
}

// ---------------------------------------------------------------- day arithmetic

TEST_F(Helpers, DateDiffDaysCountsFromSecondToFirst)
{
    struct Case { const char *first; const char *second; int days; };
    // Each case has the first date, the second date and first minus second in days. 2012 is a leap
    // year, so 1 March minus 28 February gives 2; in 2013 it gives 1. The year 2000 holds 366
    // days. Differently typed texts of the same day give 0.
    const std::vector<Case> cases = {
        {"03/01/2012", "02/28/2012", 2},
        {"02/28/2012", "03/01/2012", -2},
        {"03/01/2013", "02/28/2013", 1},
        {"01/01/2014", "12/31/2013", 1},
        {"06/02/2013", "6/2/13", 0},
        {"01/01/2000", "12/31/1999", 1},
        {"01/01/2001", "01/01/2000", 366},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.first) + " - " + c.second);
        EXPECT_EQ(DateDiffDays(QString::fromUtf8(c.first), QString::fromUtf8(c.second)), c.days);
    }
    useStyle(DateOrder::MonthFirst, false);   // across the century inside the window
    // In the window, 00 is 2000 and 99 is 1999, so the difference is one day, not about a century
    // backwards.
    EXPECT_EQ(DateDiffDays(QStringLiteral("01/01/00"), QStringLiteral("12/31/99")), 1);
}

TEST_F(Helpers, DatePlusDaysKeepsTheYearWidthAsRead)
{
    struct Case { DateOrder order; bool fourDigits; const char *date; int n; const char *result; };
    // Each case has a style, a date, the days to add and the result. The result has two-digit
    // years only when both the style and the typed date use two digits; otherwise it is four.
    // "12/31/99" + 1 in a two-digit style gives "01/01/00". Adding 366 to 2013.12.31 passes
    // through a non-leap 2014 and lands on 2015.01.01.
    const std::vector<Case> cases = {
        {DateOrder::MonthFirst, true, "12/31/2013", 1, "01/01/2014"},
        {DateOrder::MonthFirst, true, "12/31/13", 1, "01/01/2014"},
        {DateOrder::MonthFirst, false, "12/31/13", 1, "01/01/14"},
        {DateOrder::MonthFirst, false, "12/31/2013", 1, "01/01/2014"},
        {DateOrder::MonthFirst, true, "03/01/2012", -1, "02/29/2012"},
        {DateOrder::MonthFirst, true, "6/2/2013", 30, "07/02/2013"},
        {DateOrder::MonthFirst, false, "12/31/99", 1, "01/01/00"},
        {DateOrder::DayFirstDot, true, "31.12.2013", 1, "01.01.2014"},
        {DateOrder::DayFirstDash, false, "28-02-12", 2, "01-03-12"},
        {DateOrder::YearFirst, true, "2013.12.31", 366, "2015.01.01"},
        {DateOrder::MonthFirst, true, "  /  /    ", 0, "00/00/0000"},   // n = 0: not checked
        {DateOrder::MonthFirst, true, "13/45/2013", 0, "13/45/2013"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.date) + " + " + std::to_string(c.n));
        useStyle(c.order, c.fourDigits);
        EXPECT_EQ(DatePlusDays(QString::fromUtf8(c.date), c.n), QString::fromUtf8(c.result));
    }
}

// A broken date used to halt the program; it is now an error the caller can catch.
TEST_F(Helpers, InvalidDatesInDayArithmeticRaiseError220)
{
    struct Case { std::function<void()> call; const char *text; };
    // The error text names the routine and repeats the raw arguments in brackets. An empty text
    // shows as nothing before the comma, and a negative count keeps its sign.
    const std::vector<Case> cases = {
        {[] { DateDiffDays(QString(), QStringLiteral("06/02/2013")); },
         "Error # 220 (Invalid parameter)\n[DateDiff(,06/02/2013)]"},
        {[] { DateDiffDays(QStringLiteral("06/02/2013"), QStringLiteral("  /  /    ")); },
         "Error # 220 (Invalid parameter)\n[DateDiff(06/02/2013,  /  /    )]"},
        {[] { DatePlusDays(QStringLiteral("02/30/2013"), -5); },
         "Error # 220 (Invalid parameter)\n[DatePlus(02/30/2013,-5)]"},
        {[] { DatePlusDays(QString(), 7); },
         "Error # 220 (Invalid parameter)\n[DatePlus(,7)]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        try {
            c.call();
            // ADD_FAILURE does not end the test, so the remaining cases still run when one raises
            // nothing.
            ADD_FAILURE() << "no error raised";
        } catch (const TamselError &e) {
            EXPECT_EQ(e.number(), 220);
            EXPECT_EQ(e.text(), QString::fromUtf8(c.text));
        }
    }
}

// ---------------------------------------------------------------- long dates, today, time

TEST_F(Helpers, LongDateTextWritesTheDateOut)
{
    struct Case { DateOrder order; const char *date; const char *text; };
    // Ordinals follow English rules: 1st, 2nd, 3rd; 11th to 13th take "th"; and 21st, 22nd, 23rd.
    // The dot style expects German words and the dash style Italian names with the English
    // ordinal. An impossible or empty date gives an empty text.
    const std::vector<Case> cases = {
        {DateOrder::MonthFirst, "06/02/2013", "Sunday, June 2nd, 2013"},
        {DateOrder::MonthFirst, "06/01/2013", "Saturday, June 1st, 2013"},
        {DateOrder::MonthFirst, "06/03/2013", "Monday, June 3rd, 2013"},
        {DateOrder::MonthFirst, "06/11/2013", "Tuesday, June 11th, 2013"},
        {DateOrder::MonthFirst, "06/12/2013", "Wednesday, June 12th, 2013"},
        {DateOrder::MonthFirst, "06/13/2013", "Thursday, June 13th, 2013"},
        {DateOrder::MonthFirst, "06/21/2013", "Friday, June 21st, 2013"},
        {DateOrder::MonthFirst, "06/22/2013", "Saturday, June 22nd, 2013"},
        {DateOrder::MonthFirst, "06/23/2013", "Sunday, June 23rd, 2013"},
        {DateOrder::MonthFirst, "12/31/13", "Tuesday, December 31st, 2013"},
        {DateOrder::DayFirstSlash, "02/06/2013", "Sunday, June 2nd, 2013"},
        {DateOrder::YearFirst, "2013.01.04", "Friday, January 4th, 2013"},
        {DateOrder::DayFirstDot, "02.03.2013", "Samstag, den 2. M\u00e4rz 2013"},
        {DateOrder::DayFirstDash, "02-06-2013", "Domenica, Giugno 2nd, 2013"},
        {DateOrder::MonthFirst, "02/30/2013", ""},
        {DateOrder::MonthFirst, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date);
        // Four-digit style throughout; a two-digit "12/31/13" is still read, through the window,
        // as 2013.
        useStyle(c.order, true);
        EXPECT_EQ(LongDateText(QString::fromUtf8(c.date)), QString::fromUtf8(c.text));
    }
}

TEST_F(Helpers, TodayAndTimeComeFromTheClock)
{
    // A fixed clock makes TodayText, TimeText and now() give the same answer on every run. The
    // time is written as zero-padded HH:mm:ss.
    setClock([] { return QDateTime(QDate(2013, 6, 2), QTime(7, 5, 9)); });
    EXPECT_EQ(TodayText(), QStringLiteral("06/02/2013"));
    EXPECT_EQ(TimeText(), QStringLiteral("07:05:09"));
    EXPECT_EQ(now().date(), QDate(2013, 6, 2));
    useStyle(DateOrder::MonthFirst, false);
    EXPECT_EQ(TodayText(), QStringLiteral("06/02/13"));
    useStyle(DateOrder::DayFirstDot, true);
    EXPECT_EQ(TodayText(), QStringLiteral("02.06.2013"));
    // The day from the clock keys the same in any style.
    EXPECT_EQ(DateKey(TodayText()), QStringLiteral("20130602"));

    setClock({});   // back to the system clock
    // A five-second margin allows for the gap between the two readings of the real clock.
    EXPECT_LE(std::abs(now().secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_EQ(TimeText().size(), 8);
}

TEST_F(Helpers, TwelveHourText)
{
    struct Case { const char *in; const char *out; };
    // Exactly noon is marked "n." and midnight "m." whether written 00 or 24. Other times before
    // one o'clock keep their 00 or 12 hour, with am or pm. Hours 13 to 23 drop by twelve. Anything
    // beyond 24:00:00 is marked "**".
    const std::vector<Case> cases = {
        {"12:00:00", "12:00:00 n."},
        {"00:00:00", "12:00:00 m."},
        {"24:00:00", "12:00:00 m."},
        {"00:30:00", "00:30:00 am"},
        {"09:15:00", "09:15:00 am"},
        {"11:59:59", "11:59:59 am"},
        {"12:00:01", "12:00:01 pm"},
        {"12:59:59", "12:59:59 pm"},
        {"13:00:00", "01:00:00 pm"},
        {"13:05:09", "01:05:09 pm"},
        {"23:59:59", "11:59:59 pm"},
        {"24:00:01", "24:00:01 **"},
        {"25:00:00", "25:00:00 **"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(TwelveHourText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
}

// ---------------------------------------------------------------- texts and numbers

TEST_F(Helpers, TextHelpers)
{
    // Upper-casing covers non-ASCII letters such as ä, not just A-Z.
    EXPECT_EQ(UpperText(QString::fromUtf8("pump \u00e4 no. 3")), QString::fromUtf8("PUMP \u00c4 NO. 3"));
    EXPECT_EQ(RepeatChar(u'-', 0), QString());
    // A negative count is treated like zero instead of failing.
    EXPECT_EQ(RepeatChar(u'-', -3), QString());
    EXPECT_EQ(RepeatChar(u'=', 4), QStringLiteral("===="));
    EXPECT_EQ(TrimTrailing(QStringLiteral("  abc  ")), QStringLiteral("  abc"));
    // Control characters such as \x01 are trimmed as well as blanks, tabs and line ends.
    EXPECT_EQ(TrimTrailing(QStringLiteral("abc \t\r\n\x01")), QStringLiteral("abc"));
    EXPECT_EQ(TrimTrailing(QStringLiteral(" \t ")), QString());

    struct Case { char mode; char c; const char *text; const char *out; };
    // Each row gives a mode letter, a character, a text and the result. The rows show 'a' and 'A'
    // removing every copy of the character. 'R' and 'r' strip from the right, 'L' from the left,
    // and 'B' and 'b' from both ends, keeping inner copies. An unknown mode such as 'X' returns
    // the text unchanged.
    const std::vector<Case> cases = {
        {'a', '/', "06/02/2013", "06022013"},
        {'A', '0', "00100", "1"},
        {'R', '0', "12.500", "12.5"},
        {'r', '0', "000", ""},
        {'L', '0', "00120", "120"},
        {'B', '*', "**a*b**", "a*b"},
        {'b', ' ', "   ", ""},
        {'X', '0', "00120", "00120"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(1, c.mode) + " " + c.text);
        EXPECT_EQ(PadStrip(QChar(c.mode), QChar(c.c), QString::fromUtf8(c.text)), QString::fromUtf8(c.out));
    }
}

TEST_F(Helpers, NumbersToText)
{
    EXPECT_EQ(IntText(0), QStringLiteral("0"));
    EXPECT_EQ(IntText(-42), QStringLiteral("-42"));
    // The value exceeds 32 bits, so IntText must keep the full 64-bit width.
    EXPECT_EQ(IntText(Q_INT64_C(9000000000)), QStringLiteral("9000000000"));

    struct Case { double value; int decimals; const char *text; };
    // 255 decimals asks for the shortest text with no trailing zeros. Any other count rounds to
    // that many places: 1234.5678 to 2 gives "1234.57". -0.001 rounds to "0.00" with no minus
    // sign.
    const std::vector<Case> cases = {
        {12.5, 255, "12.5"},   {3, 255, "3"},        {100, 255, "100"},
        {0.1, 255, "0.1"},     {-2.25, 255, "-2.25"}, {1234.5678, 2, "1234.57"},
        {5, 0, "5"},           {2.5, 2, "2.50"},     {-0.001, 2, "0.00"},
        {-1.5, 1, "-1.5"},     {0, 255, "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NumberText(c.value, c.decimals), QString::fromUtf8(c.text));
    }
}

TEST_F(Helpers, NumbersFromText)
{
    struct Real { const char *text; double value; };
    // A leading or trailing dot and surrounding blanks are accepted. A comma, a second dot, a lone
    // "." or "-" and any letters all give 0, not a partial value.
    const std::vector<Real> reals = {
        {".5", 0.5}, {"-.5", -0.5}, {"7.", 7}, {"abc", 0}, {"", 0}, {"12.25", 12.25},
        {"-3", -3},  {"1,5", 0},    {".", 0},  {"-", 0},   {"1.2.3", 0}, {" 4.5 ", 4.5},
    };
    for (const Real &c : reals) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(NumberFromText(QString::fromUtf8(c.text)), c.value);
    }

    struct Whole { const char *text; qint64 value; };
    // Leading blanks and a plus sign are allowed. A trailing blank, a decimal point, or a value
    // beyond 64 bits gives 0.
    const std::vector<Whole> wholes = {
        {"", 0},   {"12a", 0}, {"42", 42}, {"  42", 42}, {"-7", -7}, {"+7", 7},
        {"42 ", 0}, {"4.0", 0}, {"-", 0},  {"99999999999999999999", 0},
    };
    for (const Whole &c : wholes) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WholeFromText(QString::fromUtf8(c.text)), c.value);
    }
}

// ---------------------------------------------------------------- shell and version

TEST_F(Helpers, ShellActionsGoThroughTheRunner)
{
    QStringList calls;
    // The runner receives the verb and the path unchanged, spaces included. A result of 42 raises
    // nothing, so the test completes silently.
    setShellRunner([&calls](const QString &verb, const QString &path) {
        calls << verb + u' ' + path;
        return 42;
    });
    OpenDocument(QStringLiteral("/docs/manual.pdf"));
    PrintDocument(QStringLiteral("/docs/sheet 1.pdf"));
    EXPECT_EQ(calls, QStringList({QStringLiteral("open /docs/manual.pdf"),
                                  QStringLiteral("print /docs/sheet 1.pdf")}));
}

TEST_F(Helpers, ShellFailuresRaiseTheirText)
{
    struct Case { int result; const char *text; };
    // Each row has the runner's result and the text expected. The error number is that result.
    // Some results share a text (0 and 8, 27 and 31), and 1 and 32 have "no text". Result 2 quotes
    // the path. 32 still raises, while 42 did not.
    const std::vector<Case> cases = {
        {0, "ShellExecute error #0: Out of memory/resources"},
        {2, "ShellExecute error #2: File \"/x/a b.pdf\" not found"},
        {3, "ShellExecute error #3: Path not found"},
        {5, "ShellExecute error #5: Access denied"},
        {8, "ShellExecute error #8: Out of memory/resources"},
        {11, "ShellExecute error #11: Damaged or invalid exe"},
        {26, "ShellExecute error #26: Sharing violation"},
        {27, "ShellExecute error #27: Filename association invalid"},
        {29, "ShellExecute error #29: DDE error"},
        {31, "ShellExecute error #31: Filename association invalid"},
        {32, "ShellExecute error #32: no text"},
        {1, "ShellExecute error #1: no text"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.result);
        const int result = c.result;
        // The result is captured by value, because each case installs a runner that must outlive
        // the loop variable.
        setShellRunner([result](const QString &, const QString &) { return result; });
        // Both actions run for each result, so opening and printing report failures the same way.
        for (int print = 0; print < 2; ++print) {
            try {
                if (print)
                    PrintDocument(QStringLiteral("/x/a b.pdf"));
                else
                    OpenDocument(QStringLiteral("/x/a b.pdf"));
                ADD_FAILURE() << "no error raised";
            } catch (const TamselError &e) {
                EXPECT_EQ(e.number(), c.result);
                EXPECT_EQ(e.text(), QString::fromUtf8(c.text));
            }
        }
    }
}

TEST_F(Helpers, OpeningAMissingFileRaisesError2)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("no such file.pdf"));
    try {
        // No runner is set, so after TearDown's reset this goes to the real runner, which finds
        // the file missing.
        OpenDocument(path);
        FAIL() << "no error raised";
    } catch (const TamselError &e) {
        EXPECT_EQ(e.number(), 2);
        EXPECT_EQ(e.text(), QStringLiteral("ShellExecute error #2: File \"") + path
                                + QStringLiteral("\" not found"));
    }
    EXPECT_THROW(PrintDocument(path), TamselError);
}

TEST_F(Helpers, SystemRunnerChecksTheFileFirst)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // An empty path counts as a missing file (2). A path in a folder that does not exist gives 3.
    EXPECT_EQ(systemShellRunner(QStringLiteral("open"), QString()), 2);
    EXPECT_EQ(systemShellRunner(QStringLiteral("print"), dir.filePath(QStringLiteral("a.pdf"))), 2);
    EXPECT_EQ(systemShellRunner(QStringLiteral("open"), dir.filePath(QStringLiteral("gone/a.pdf"))), 3);

    // A readable file with no opener or spooler on the search path: no association.
    const QString present = dir.filePath(QStringLiteral("present.pdf"));
    QFile p(present);
    ASSERT_TRUE(p.open(QIODevice::WriteOnly));
    p.close();
    const QByteArray oldPath = qgetenv("PATH");
    // A search path holding only the temporary folder leaves no opener or spooler to find. Every
    // verb, including an unknown one like "explore", then gives 31.
    qputenv("PATH", dir.path().toLocal8Bit());
    const int opened = systemShellRunner(QStringLiteral("open"), present);
    const int printed = systemShellRunner(QStringLiteral("print"), present);
    // Restored straight after the two calls and before any check, so no later code runs with the
    // cut-down path.
    qputenv("PATH", oldPath);
    EXPECT_EQ(opened, 31);
    EXPECT_EQ(printed, 31);
    EXPECT_EQ(systemShellRunner(QStringLiteral("explore"), present), 31);

    const QString locked = dir.filePath(QStringLiteral("locked.pdf"));
    QFile f(locked);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Write-only permission makes the file unreadable for an ordinary user, giving "access denied"
    // (5).
    QFile::setPermissions(locked, QFileDevice::WriteOwner);
    // A user who can read any file would see it as readable, so the expectation could not hold.
    if (QFileInfo(locked).isReadable())
        GTEST_SKIP() << "running with rights that read any file";
    EXPECT_EQ(systemShellRunner(QStringLiteral("print"), locked), 5);
}

// The spooler gets the path as one argument after "--"; a spooler failure is an error.
TEST_F(Helpers, PrintingRunsTheSpoolerWithAnArgumentList)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString args = dir.filePath(QStringLiteral("args.txt"));
    const QString lp = dir.filePath(QStringLiteral("lp"));
    QFile script(lp);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The fake spooler appends each argument it receives on its own line, and exits with
    // FAKE_LP_EXIT, or 0 when that is unset.
    script.write("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> \"" + args.toLocal8Bit()
                 + "\"; done\nexit ${FAKE_LP_EXIT:-0}\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The name holds a semicolon and spaces; it must still arrive as one single argument, not be
    // split or run.
    const QString doc = dir.filePath(QStringLiteral("sheet 1; rm -rf x.pdf"));
    QFile d(doc);
    ASSERT_TRUE(d.open(QIODevice::WriteOnly));
    d.close();

    const QByteArray oldPath = qgetenv("PATH");
    // The temporary folder comes first so its lp is found; /bin and /usr/bin stay so the script's
    // sh can run.
    qputenv("PATH", dir.path().toLocal8Bit() + ":/bin:/usr/bin");
    EXPECT_NO_THROW(PrintDocument(doc));
    // A spooler exiting 1 must become error 1 with "no text", not pass as printed.
    qputenv("FAKE_LP_EXIT", "1");
    int failed = 0;
    try {
        PrintDocument(doc);
    } catch (const TamselError &e) {
        failed = e.number();
        EXPECT_EQ(e.text(), QStringLiteral("ShellExecute error #1: no text"));
    }
    qunsetenv("FAKE_LP_EXIT");
    qputenv("PATH", oldPath);
    EXPECT_EQ(failed, 1);

    QFile recorded(args);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    const QString expected = QStringLiteral("--\n") + doc + u'\n';
    // Each of the two runs recorded "--" and then the whole path, so the expected block appears
    // twice.
    EXPECT_EQ(QString::fromLocal8Bit(recorded.readAll()), expected + expected);
}

// Opening waits for the opener's answer: a desktop without a program for the file is an
// error the user hears of, not a silent success.
TEST_F(Helpers, OpeningWaitsForTheOpenersAnswer)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString args = dir.filePath(QStringLiteral("args.txt"));
    QFile script(dir.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The fake opener echoes its arguments on one line and exits with FAKE_OPEN_EXIT.
    script.write("#!/bin/sh\necho \"$@\" >> \"" + args.toLocal8Bit() + "\"\nexit ${FAKE_OPEN_EXIT:-0}\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString doc = dir.filePath(QStringLiteral("index.html"));
    QFile d(doc);
    ASSERT_TRUE(d.open(QIODevice::WriteOnly));
    d.close();

    struct Case { const char *exit; int number; const char *text; };
    // Each row has the opener's exit code, the error number expected (0 when nothing is raised)
    // and, where given, its text. Exits 3 and 4 both become 31; exit 2 becomes 2.
    const Case cases[] = {
        {"0", 0, nullptr},
        {"3", 31, "ShellExecute error #31: Filename association invalid"},   // no program for it
        {"4", 31, "ShellExecute error #31: Filename association invalid"},   // the program failed
        {"2", 2, nullptr},                                                    // gone meanwhile
    };
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", dir.path().toLocal8Bit() + ":/bin:/usr/bin");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.exit);
        qputenv("FAKE_OPEN_EXIT", c.exit);
        // Stays 0 when nothing is raised, which is what the success row expects.
        int number = 0;
        QString text;
        try {
            OpenDocument(doc);
        } catch (const TamselError &e) {
            number = e.number();
            text = e.text();
        }
        EXPECT_EQ(number, c.number);
        if (c.text) {
            EXPECT_EQ(text, QString::fromUtf8(c.text));
        }
    }
    qunsetenv("FAKE_OPEN_EXIT");
    qputenv("PATH", oldPath);
    QFile recorded(args);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    // Four runs, each echoing only the path. The opener got the path as its sole argument every
    // time, including the failing ones.
    EXPECT_EQ(QString::fromLocal8Bit(recorded.readAll()), (doc + u'\n').repeated(4));
}

TEST_F(Helpers, FileVersionIsTheProgramsFourPartVersion)
{
    EXPECT_EQ(FileVersionText(), QStringLiteral("1.0.0.1"));
    // The answer is the program's own version whatever path is given, even one that does not
    // exist.
    EXPECT_EQ(FileVersionText(QStringLiteral("/any/other/file")), QStringLiteral("1.0.0.1"));
    EXPECT_EQ(FileVersionText().split(u'.').size(), 4);
}

} // namespace
