/*
 * Holds the program-wide date style, clock, shell runner and late-failure handler as file-level
 * globals, along with helpers that read, write and compute with date texts through them. A date
 * text passes ReadDateText, which picks the separator, pads the parts and widens two-digit years,
 * and then dateOfReadText, which validates by position. Formatting goes back through assemble in
 * the style's order and separator. setDateStyle and setClock must come before any date helper,
 * since every helper reads the current globals. The same file holds the number and text
 * conversions and the open and print path, whose runner results of 32 or below are raised as
 * numbered shell errors.
 */
#include "app/helpers.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QtGlobal>

#include <clocale>
#include <cmath>
#include <cstring>
#include <langinfo.h>

#ifndef TAMSEL_VERSION
#define TAMSEL_VERSION "0.0.0.0"
#endif

namespace tamsel {

namespace {

// The style stays default until setDateStyle; an empty clock means the system time, an empty
// runner means systemShellRunner, and an empty late-failure handler means qWarning.
DateStyle g_dateStyle;
ClockFn g_clock;
ShellRunner g_shellRunner;
std::function<void(const QString &)> g_lateShellFailure;

bool isYearFirst(const DateStyle &s) { return s.order == DateOrder::YearFirst; }
bool isDayFirst(const DateStyle &s)
{
    return s.order == DateOrder::DayFirstSlash || s.order == DateOrder::DayFirstDash
        || s.order == DateOrder::DayFirstDot;
}

bool allDigits(const QString &t)
{
    // Empty text is not counted as digits, so an empty date part fails validation.
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// A two-digit year placed in the 100-year window that starts at windowStart.
int widenYear(int twoDigits, int windowStart)
{
    // With windowStart 1956 the century is 1900: 57..99 give 1957..1999, 56 gives 1956, and 00..55
    // give 2000..2055.
    const int century = windowStart / 100 * 100;
    return twoDigits < windowStart % 100 ? century + 100 + twoDigits : century + twoDigits;
}

// The century digits ("19", "20") a two-digit year gets in the window.
QString centuryDigits(int twoDigits, int windowStart)
{
    // With window 1956, 30 gives "20" and 80 gives "19".
    return QString::number(widenYear(twoDigits, windowStart) / 100);
}

QString two(int n) { return QString::number(n).rightJustified(2, u'0'); }

// Joins year, month and day texts in the style's order and separator.
QString assemble(const DateStyle &s, const QString &year, const QString &month, const QString &day)
{
    // Year-first gives year, month, day; any day-first order gives day, month, year; month-first
    // gives month, day, year.
    const QChar sep = s.separator();
    if (isYearFirst(s))
        return year + sep + month + sep + day;
    if (isDayFirst(s))
        return day + sep + month + sep + year;
    return month + sep + day + sep + year;
}

// The year, month and day texts of a text already read, taken by position in the style's layout.
struct DateParts {
    QString year, month, day;
};

DateParts partsByPosition(const QString &read, const DateStyle &s)
{
    DateParts p;
    if (isYearFirst(s)) {
        // A year-first text of 10 or more characters holds a four-digit year ("2026.03.20"), a
        // shorter one a two-digit year ("26.03.20"); month and day each follow one separator.
        const int yl = read.size() >= 10 ? 4 : 2;
        p.year = read.mid(0, yl);
        p.month = read.mid(yl + 1, 2);
        p.day = read.mid(yl + 4, 2);
    } else if (isDayFirst(s)) {
        // Day and month sit at fixed positions, which assumes two digits each; the year takes up
        // to four characters, so "20.03.26" gives "26".
        p.day = read.mid(0, 2);
        p.month = read.mid(3, 2);
        p.year = read.mid(6, 4);
    } else {
        p.month = read.mid(0, 2);
        p.day = read.mid(3, 2);
        p.year = read.mid(6, 4);
    }
    return p;
}

// The date a text read in the style stands for; an invalid QDate unless the text passes the
// validity rules (8 or 10 characters, separators in place, numeric parts, a real day).
QDate dateOfReadText(const QString &read, const DateStyle &s)
{
    // "2026.3.20" has 9 characters and fails here; "03/20/26" passes with the year "26".
    if (read.size() != 8 && read.size() != 10)
        return QDate();
    const QChar sep = s.separator();
    const QStringList parts = read.split(sep);
    if (parts.size() != 3)
        return QDate();
    const int yearIndex = isYearFirst(s) ? 0 : 2;
    for (int i = 0; i < 3; ++i) {
        const QString &p = parts[i];
        if (!allDigits(p))
            return QDate();
        // The year part may have 2 or 4 digits; day and month need exactly 2.
        if (i == yearIndex ? (p.size() != 2 && p.size() != 4) : p.size() != 2)
            return QDate();
    }
    const DateParts p = partsByPosition(read, s);
    int year = p.year.toInt();
    if (p.year.size() == 2)
        year = widenYear(year, s.windowStart);
    const int month = p.month.toInt();
    const int day = p.day.toInt();
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return QDate();
    const QDate d(year, month, day);   // rejects 31 April, 29 February of a common year, year 0
    return d.isValid() ? d : QDate();
}

// A date in the style, with a four-digit year when fourDigits, else two.
QString formatDate(const QDate &d, const DateStyle &s, bool fourDigits)
{
    if (!d.isValid())
        return QString();
    // A four-digit year is zero-padded, so year 5 becomes "0005"; the two-digit form keeps only
    // year % 100.
    const QString year = fourDigits ? QString::number(d.year()).rightJustified(4, u'0')
                                    : two(d.year() % 100);
    return assemble(s, year, two(d.month()), two(d.day()));
}

QString readYearText(const QString &read, const DateStyle &s)
{
    return partsByPosition(read, s).year;
}

[[noreturn]] void raiseInvalidParameter(const QString &call)
{
    // The caller passes the call text without its closing parenthesis, and ")]" is added here:
    // "DateDiff(a,b" becomes "[DateDiff(a,b)]". The same number is passed as the error's code.
    throw TamselError(QStringLiteral("Error # 220 (Invalid parameter)\n[") + call
                          + QStringLiteral(")]"),
                      220);
}

// Translates a C library (strftime) date format into the letter form ("%d.%m.%Y" -> "dd.MM.yyyy").
QString lettersFromStrftime(const QString &fmt)
{
    // A format without % is taken as already in letter form and returned as it stands.
    if (!fmt.contains(u'%'))
        return fmt;
    QString out;
    for (int i = 0; i < fmt.size(); ++i) {
        const QChar c = fmt[i];
        // A lone % at the end is copied as a plain character.
        if (c != u'%' || i + 1 >= fmt.size()) {
            out += c;
            continue;
        }
        QChar f = fmt[++i];
        // Skip the glibc flag and modifier characters: %-d, %_m, %Ey, %Od ...
        while ((f == u'-' || f == u'_' || f == u'0' || f == u'^' || f == u'#' || f == u'E' || f == u'O')
               && i + 1 < fmt.size())
            f = fmt[++i];
        // "%Y-%m-%d" becomes "yyyy-MM-dd", while "%A %d" loses its weekday and leaves " dd"; text
        // between fields is copied unchanged.
        switch (f.unicode()) {
        case 'd': case 'e': out += QStringLiteral("dd"); break;
        case 'm': out += QStringLiteral("MM"); break;
        case 'Y': out += QStringLiteral("yyyy"); break;
        case 'y': out += QStringLiteral("yy"); break;
        case 'D': out += QStringLiteral("MM/dd/yy"); break;
        case 'F': out += QStringLiteral("yyyy-MM-dd"); break;
        case '%': out += u'%'; break;
        default: break;   // names, weekdays and the like carry no field order
        }
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------- date style

QChar DateStyle::separator() const
{
    // Month-first and slash day-first use '/', dash day-first uses '-', and dot day-first and
    // year-first use '.'.
    switch (order) {
    case DateOrder::DayFirstDash: return u'-';
    case DateOrder::DayFirstDot:
    case DateOrder::YearFirst: return u'.';
    case DateOrder::MonthFirst:
    case DateOrder::DayFirstSlash: break;
    }
    return u'/';
}

QString DateStyle::blankDate() const
{
    // For month-first with four-digit years this gives "  /  /    ": two blanks, two blanks, then
    // four.
    const QString year(fourDigitYears ? 4 : 2, u' ');
    const QString twoBlanks(2, u' ');
    return assemble(*this, year, twoBlanks, twoBlanks);
}

DateStyle dateStyleFromFormat(const QString &systemShortFormat, int startYear)
{
    const QString fmt = lettersFromStrftime(systemShortFormat);
    DateStyle s;
    // Two-digit years fall in a window starting 70 years before startYear: 2026 gives 1956, so
    // "56" reads as 1956 and "55" as 2055.
    s.windowStart = startYear - 70;
    s.fourDigitYears = fmt.contains(QStringLiteral("yyyy"), Qt::CaseInsensitive);

    // The first letter decides the order: 'd' gives day-first, 'y' year-first, and anything else,
    // no letter included, month-first.
    QChar first;
    for (QChar c : fmt)
        if (c.isLetter()) {
            first = c.toLower();
            break;
        }
    // The system's date separator: the first character that is not part of a field.
    QChar sep;
    for (QChar c : fmt)
        if (!c.isLetterOrNumber() && !c.isSpace()) {
            sep = c;
            break;
        }

    // Only day-first orders take their variant from the separator, and a separator other than '-'
    // or '.', or none at all, gives the slash form; year-first always writes with '.'.
    if (first == u'd')
        s.order = sep == u'-' ? DateOrder::DayFirstDash
                : sep == u'.' ? DateOrder::DayFirstDot
                              : DateOrder::DayFirstSlash;
    else if (first == u'y')
        s.order = DateOrder::YearFirst;
    else
        s.order = DateOrder::MonthFirst;
    return s;
}

QString systemShortDateFormat(const QString &overrideFormat)
{
    if (!overrideFormat.isEmpty())
        return overrideFormat;
    const QString fallback = QStringLiteral("MM/dd/yyyy");
    // setlocale with "" also applies the environment's LC_TIME to the whole process before
    // nl_langinfo reads that locale's date format; C, POSIX and C.* locales fall back to
    // month-first with four digits.
    const char *name = std::setlocale(LC_TIME, "");
    if (!name || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0
        || std::strncmp(name, "C.", 2) == 0)
        return fallback;
    const char *fmt = nl_langinfo(D_FMT);
    if (!fmt || !*fmt)
        return fallback;
    return QString::fromLocal8Bit(fmt);
}

void setDateStyle(const DateStyle &style) { g_dateStyle = style; }
const DateStyle &dateStyle() { return g_dateStyle; }

void setClock(ClockFn clock) { g_clock = std::move(clock); }

QDateTime now() { return g_clock ? g_clock() : QDateTime::currentDateTime(); }

// ---------------------------------------------------------------- reading date texts

QString ReadDateText(const QString &dateText)
{
    const DateStyle &s = g_dateStyle;
    // Only the first 10 characters are read. The separator is the first of '/', '-' and '.' found,
    // in that order of preference; text without any is returned unchanged.
    const QString t = dateText.left(10);
    QChar sep;
    if (t.contains(u'/'))
        sep = u'/';
    else if (t.contains(u'-'))
        sep = u'-';
    else if (t.contains(u'.'))
        sep = u'.';
    else
        return t;   // not a date: used unchanged

    // The text is split at the first two separators. With only one, the third part is empty; any
    // further separators stay inside the third part.
    const int a = t.indexOf(sep);
    const int b = t.indexOf(sep, a + 1);
    QString parts[3] = {t.left(a),
                        b < 0 ? t.mid(a + 1) : t.mid(a + 1, b - a - 1),
                        b < 0 ? QString() : t.mid(b + 1)};
    bool allEmpty = true;
    // Each part is trimmed and padded to two characters with zeros: "3" becomes "03", and ""
    // becomes "00".
    for (QString &p : parts) {
        p = p.trimmed();
        if (!p.isEmpty())
            allEmpty = false;
        p = p.rightJustified(2, u'0');
    }
    // A text whose parts are all blank, such as "  /  /    ", becomes the style's blank date.
    if (allEmpty)
        return s.blankDate();

    // The year is the first part in the year-first style and the third otherwise; in a two-digit
    // style it is left as read.
    QString &year = parts[isYearFirst(s) ? 0 : 2];
    if (s.fourDigitYears) {
        // With window 1956, month-first "3/20/26" gives the parts 03, 20, 26, and the year becomes
        // "2026".
        if (year.size() == 2 && allDigits(year))
            year = QString::number(widenYear(year.toInt(), s.windowStart));
        year = year.rightJustified(4, u'0');
    }
    const QChar out = s.separator();
    // The parts are rebuilt with the style's separator whatever the input used, so "3-20-26" read
    // month-first gives "03/20/2026"; the part order is not changed.
    return parts[0] + out + parts[1] + out + parts[2];
}

bool IsValidDateText(const QString &dateText)
{
    return dateOfReadText(ReadDateText(dateText), g_dateStyle).isValid();
}

QDate DateFromText(const QString &dateText)
{
    return dateOfReadText(ReadDateText(dateText), g_dateStyle);
}

QString DateTextFromDate(const QDate &date)
{
    return formatDate(date, g_dateStyle, g_dateStyle.fourDigitYears);
}

namespace {
bool isIsoDate(QStringView s)
{
    // Only the yyyy-MM-dd shape of the first ten characters is checked, so a longer timestamp
    // still passes, and month and day values are not range-checked.
    if (s.size() < 10 || s[4] != u'-' || s[7] != u'-')
        return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!s[i].isDigit())
            return false;
    return true;
}
} // namespace

QString DateTimeTextFromIso(const QString &stored)
{
    // Only "yyyy-MM-dd hh:mm:ss" of exactly 19 characters keeps its time part, with the space,
    // after the converted date.
    if (stored.size() == 19 && stored.at(10) == QLatin1Char(' ') && isIsoDate(QStringView(stored).left(10)))
        return DateTextFromIso(stored.left(10)) + stored.mid(10);
    return DateTextFromIso(stored);
}

QString DateTextFromIso(const QString &stored)
{
    // A longer text that starts with an ISO date is cut to that date, because only its first ten
    // characters are read.
    if (!isIsoDate(stored))
        return stored;
    QString out;
    out.reserve(10);
    AppendDateTextFromIso(out, stored);
    return out;
}

void AppendDateTextFromIso(QString &out, QStringView v)
{
    if (!isIsoDate(v)) {
        out.append(v);
        return;
    }
    // A two-digit style takes the last two digits of the stored year (2026 gives "26"); all three
    // day-first orders land in the default branch.
    const QStringView y = g_dateStyle.fourDigitYears ? v.mid(0, 4) : v.mid(2, 2), m = v.mid(5, 2), d = v.mid(8, 2);
    const QChar sep = g_dateStyle.separator();
    switch (g_dateStyle.order) {
    case DateOrder::MonthFirst:
        out.append(m).append(sep).append(d).append(sep).append(y);
        break;
    case DateOrder::YearFirst:
        out.append(y).append(sep).append(m).append(sep).append(d);
        break;
    default:
        out.append(d).append(sep).append(m).append(sep).append(y);
        break;
    }
}

QString DateKeyFromIso(const QString &stored)
{
    // A non-ISO text goes through the display-style key instead.
    if (!isIsoDate(stored))
        return DateKey(stored);
    const QStringView v(stored);
    QString out;
    out.reserve(8);
    // The key is yyyyMMdd, so comparing keys as text orders them as dates.
    out.append(v.mid(0, 4)).append(v.mid(5, 2)).append(v.mid(8, 2));
    return out;
}

// ---------------------------------------------------------------- dates and times

QString TodayText() { return DateTextFromDate(now().date()); }

QString LongDateText(const QString &dateText)
{
    static const char *const englishDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                              "Thursday", "Friday", "Saturday"};
    static const char *const englishMonths[] = {"January", "February", "March", "April",
                                                "May", "June", "July", "August",
                                                "September", "October", "November", "December"};
    static const char *const germanDays[] = {"Sonntag", "Montag", "Dienstag", "Mittwoch",
                                             "Donnerstag", "Freitag", "Samstag"};
    static const char *const germanMonths[] = {"Januar", "Februar", "M\u00e4rz", "April",
                                               "Mai", "Juni", "Juli", "August",
                                               "September", "Oktober", "November", "Dezember"};
    static const char *const italianDays[] = {"Domenica", "Luned\u00ec", "Marted\u00ec",
                                              "Mercoled\u00ec", "Gioved\u00ec", "Venerd\u00ec",
                                              "Sabato"};
    static const char *const italianMonths[] = {"Gennaio", "Febbraio", "Marzo", "Aprile",
                                                "Maggio", "Giugno", "Luglio", "Agosto",
                                                "Settembre", "Ottobre", "Novembre", "Dicembre"};

    const QDate d = DateFromText(dateText);
    if (!d.isValid())
        return QString();
    // Dot day-first gives German names, dash day-first Italian names, and every other order
    // English names.
    const DateOrder order = g_dateStyle.order;
    const char *const *days = englishDays;
    const char *const *months = englishMonths;
    if (order == DateOrder::DayFirstDot) {
        days = germanDays;
        months = germanMonths;
    } else if (order == DateOrder::DayFirstDash) {
        days = italianDays;
        months = italianMonths;
    }
    // dayOfWeek % 7 maps Sunday (7) to 0, the first entry of each day array.
    const QString weekday = QString::fromUtf8(days[d.dayOfWeek() % 7]);   // Qt: Monday 1 .. Sunday 7
    const QString month = QString::fromUtf8(months[d.month() - 1]);
    const QString day = QString::number(d.day());
    const QString year = QString::number(d.year()).rightJustified(4, u'0');

    // German form: weekday, ", den ", the day with a dot, the month, then the year.
    if (order == DateOrder::DayFirstDot)
        return weekday + QStringLiteral(", den ") + day + QStringLiteral(". ") + month + u' ' + year;

    QString ending = QStringLiteral("th");
    // 1, 21 and 31 take "st", 2 and 22 "nd", 3 and 23 "rd", and the rest "th", so 11, 12 and 13
    // read "11th", "12th" and "13th".
    switch (d.day()) {
    case 1: case 21: case 31: ending = QStringLiteral("st"); break;
    case 2: case 22: ending = QStringLiteral("nd"); break;
    case 3: case 23: ending = QStringLiteral("rd"); break;
    default: break;
    }
    return weekday + QStringLiteral(", ") + month + u' ' + day + ending + QStringLiteral(", ") + year;
}

QString DateKey(const QString &dateText)
{
    // Parts are taken by position after ReadDateText; a year of two characters or fewer gets its
    // century from the window, so "26" with window 1956 becomes "2026".
    const DateParts p = partsByPosition(ReadDateText(dateText), g_dateStyle);
    QString year = p.year;
    if (year.size() <= 2)
        year = centuryDigits(year.toInt(), g_dateStyle.windowStart) + year;   // "" -> "20"
    else if (year.size() == 3)
        year = year.rightJustified(4, u'0');
    return year + p.month + p.day;
}

QString DateFromKey(const QString &key)
{
    // The key must be in yyyyMMdd form; a two-digit style drops the century and keeps the last two
    // digits of the year.
    const QString year = g_dateStyle.fourDigitYears ? key.mid(0, 4) : key.mid(2, 2);
    return assemble(g_dateStyle, year, key.mid(4, 2), key.mid(6, 2));
}

int DateDiffDays(const QString &first, const QString &second)
{
    const QDate a = DateFromText(first);
    const QDate b = DateFromText(second);
    if (!a.isValid() || !b.isValid())
        raiseInvalidParameter(QStringLiteral("DateDiff(") + first + u',' + second);
    // The result is positive when first is the later date, because daysTo counts from second to
    // first.
    return static_cast<int>(b.daysTo(a));
}

QString DatePlusDays(const QString &dateText, int n)
{
    // With n == 0 the text is returned without validation, with only its blanks turned into zeros.
    if (n == 0) {
        QString t = dateText;
        return t.replace(u' ', u'0');
    }
    const QString read = ReadDateText(dateText);
    const QDate d = dateOfReadText(read, g_dateStyle);
    const QDate result = d.isValid() ? d.addDays(n) : QDate();
    // A result outside the years 1..9999 raises the same error as an unreadable date.
    if (!result.isValid() || result.year() < 1 || result.year() > 9999)
        raiseInvalidParameter(QStringLiteral("DatePlus(") + dateText + u',' + QString::number(n));
    // The year keeps the width it had after ReadDateText: "03/20/26" plus 1 in a two-digit style
    // gives "03/21/26".
    return formatDate(result, g_dateStyle, readYearText(read, g_dateStyle).size() == 4);
}

QString TimeText() { return now().time().toString(QStringLiteral("HH:mm:ss")); }

QString TwelveHourText(const QString &timeText)
{
    const QString t = timeText.left(8);
    if (t == QLatin1String("12:00:00"))
        return t + QStringLiteral(" n.");
    if (t == QLatin1String("00:00:00") || t == QLatin1String("24:00:00"))
        return QStringLiteral("12:00:00 m.");
    // Other times are treated as a fraction of hours. Up to 12.0 is am and above 24 is marked
    // "**". From 13 on, the hour loses 12, so "15:30:00" gives "03:30:00 pm", while "12:30:00"
    // keeps its hour as "12:30:00 pm".
    const int hours = t.section(u':', 0, 0).trimmed().toInt();
    const int minutes = t.section(u':', 1, 1).trimmed().toInt();
    const int seconds = t.section(u':', 2, 2).trimmed().toInt();
    const double h = hours + minutes / 60.0 + seconds / 3600.0;
    if (h <= 12.0)
        return t + QStringLiteral(" am");
    if (h > 24.0)
        return t + QStringLiteral(" **");
    if (h >= 13.0)
        return two(hours - 12) + t.mid(2) + QStringLiteral(" pm");
    return t + QStringLiteral(" pm");
}

// ---------------------------------------------------------------- texts

QString UpperText(const QString &text) { return text.toUpper(); }

QString RepeatChar(QChar c, int count)
{
    return count <= 0 ? QString() : QString(count, c);
}

QString TrimTrailing(const QString &text)
{
    int end = text.size();
    // Any character at or below the space, control characters included, is removed from the end
    // only.
    while (end > 0 && text[end - 1].unicode() <= u' ')
        --end;
    return text.left(end);
}

QString PadStrip(QChar mode, QChar c, const QString &text)
{
    // The mode letter ignores case: A removes every c, L strips leading c, R trailing c and B
    // both; any other mode returns the text unchanged.
    switch (mode.toUpper().unicode()) {
    case 'A': {
        QString t = text;
        return t.remove(c);
    }
    case 'L': case 'R': case 'B': {
        const QChar m = mode.toUpper();
        int start = 0, end = text.size();
        if (m != u'R')
            while (start < end && text[start] == c)
                ++start;
        if (m != u'L')
            while (end > start && text[end - 1] == c)
                --end;
        return text.mid(start, end - start);
    }
    default:
        return text;
    }
}

// ---------------------------------------------------------------- numbers

QString IntText(qint64 n) { return QString::number(n); }

QString NumberText(double value, int decimals)
{
    QString t;
    // 255 asks for the shortest text that reads back as the same double, with trailing fractional
    // zeros and a bare point removed: 2.50 gives "2.5".
    if (decimals == 255) {
        t = QString::number(value, 'f', QLocale::FloatingPointShortest);
        if (t.contains(u'.')) {
            while (t.endsWith(u'0'))
                t.chop(1);
            if (t.endsWith(u'.'))
                t.chop(1);
        }
    } else {
        // Other counts are clamped to 0..99 decimals.
        t = QString::number(value, 'f', qBound(0, decimals, 99));
    }
    // A value that rounds to zero is written without a sign.
    if (t.startsWith(u'-')) {
        // -0.001 with 2 decimals gives "-0.00", which becomes "0.00".
        bool zero = true;
        for (int i = 1; i < t.size(); ++i)
            if (t[i] != u'0' && t[i] != u'.')
                zero = false;
        if (zero)
            t.remove(0, 1);
    }
    return t;
}

double NumberFromText(const QString &text)
{
    QString t = text.trimmed();
    // ".5" becomes "0.5", "-.5" becomes "-0.5", and a trailing point is dropped, so "3." becomes
    // "3".
    if (t.startsWith(u'.'))
        t.prepend(u'0');
    else if (t.startsWith(QLatin1String("-.")))
        t.insert(1, u'0');
    if (t.endsWith(u'.'))
        t.chop(1);
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+(\\.\\d+)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    // Anything else, such as thousands separators or trailing words, gives 0.0; an infinite or
    // overflowing value also gives 0.0.
    if (!number.match(t).hasMatch())
        return 0.0;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return 0.0;
    // The comparison turns -0.0 into +0.0.
    return v == 0.0 ? 0.0 : v;
}

qint64 WholeFromText(const QString &text)
{
    // Leading blanks and tabs are allowed and trailing ones are not; a value beyond the qint64
    // range fails toLongLong and gives 0.
    static const QRegularExpression whole(QStringLiteral("^[ \\t]*([+-]?\\d+)$"));
    const QRegularExpressionMatch m = whole.match(text);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const qint64 v = m.captured(1).toLongLong(&ok);
    return ok ? v : 0;
}

// ---------------------------------------------------------------- shell and version

namespace {
// The results the runner gives where the shell would have its own reason.
constexpr int ShellOk = 42;
// The failure numbers below match those ShellErrorText names, all at or below 32, which runShell
// treats as errors; ShellOk is above 32 so it counts as success.
constexpr int ShellFileNotFound = 2;
constexpr int ShellPathNotFound = 3;
constexpr int ShellAccessDenied = 5;
constexpr int ShellTimedOut = 28;        // the spooler did not finish in time
constexpr int ShellNoAssociation = 31;   // no program for the action
constexpr int ShellRunFailed = 1;        // the program ran and reported a failure
constexpr int ShellWaitMs = 3000;        // how long an opener's answer is waited for
}

QString ShellErrorText(int number, const QString &path)
{
    switch (number) {
    // Numbers with no text here read "no text".
    case 0: case 8: return QStringLiteral("Out of memory/resources");
    case 2: return QStringLiteral("File \"") + path + QStringLiteral("\" not found");
    case 3: return QStringLiteral("Path not found");
    case 5: return QStringLiteral("Access denied");
    case 11: return QStringLiteral("Damaged or invalid exe");
    case 26: return QStringLiteral("Sharing violation");
    case 27: case 31: return QStringLiteral("Filename association invalid");
    case 28: case 29: case 30: return QStringLiteral("DDE error");
    default: return QStringLiteral("no text");
    }
}

void RaiseShellError(int number, const QString &path)
{
    throw TamselError(QStringLiteral("ShellExecute error #") + QString::number(number)
                          + QStringLiteral(": ") + ShellErrorText(number, path),
                      number);
}

int systemShellRunner(const QString &verb, const QString &path)
{
    // The file is checked before any program is looked up: a missing file in an existing folder
    // reports file-not-found, and one in a missing folder path-not-found.
    if (path.isEmpty())
        return ShellFileNotFound;
    const QFileInfo info(path);
    if (!info.exists())
        return QDir(info.absolutePath()).exists() ? ShellFileNotFound : ShellPathNotFound;
    if (!info.isReadable())
        return ShellAccessDenied;

    if (verb == QLatin1String("open")) {
        if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
            return ShellNoAssociation;
        // xdg-open hands the file to the desktop's opener and ends; without one (no browser,
        // no viewer for the type) it ends with a failure.  Its answer is waited for briefly:
        // an opener still running then has shown the file in the foreground, which is success.
        auto *opener = new QProcess(QCoreApplication::instance());
        // Forwarded output sends the opener's standard output to this program's own, while
        // standard error stays readable for the warning.
        opener->setProcessChannelMode(QProcess::ForwardedOutputChannel);
        opener->start(QStringLiteral("xdg-open"), {path});
        if (!opener->waitForStarted(ShellWaitMs)) {
            delete opener;
            return ShellNoAssociation;
        }
        if (!opener->waitForFinished(ShellWaitMs)) {
            // Left to run on its own, as the shell leaves the program it started; an opener
            // that fails after all (no browser found after a slow search) is still reported.
            QObject::connect(opener, &QProcess::finished, opener,
                             [opener, path](int code, QProcess::ExitStatus status) {
                                 opener->deleteLater();
                                 if (status == QProcess::NormalExit && code == 0)
                                     return;
                                 const int number = code == 2 ? ShellFileNotFound : ShellNoAssociation;
                                 const QString text = QStringLiteral("ShellExecute error #")
                                                      + QString::number(number) + QStringLiteral(": ")
                                                      + ShellErrorText(number, path);
                                 if (g_lateShellFailure)
                                     g_lateShellFailure(text);
                                 else
                                     qWarning("%s", qPrintable(text));
                             });
            // Reported as success now, though the opener's final result is not yet known.
            return ShellOk;
        }
        const bool normal = opener->exitStatus() == QProcess::NormalExit;
        const int code = opener->exitCode();
        if (!normal || code != 0)
            qWarning("xdg-open exited with %d: %s", code, opener->readAllStandardError().trimmed().constData());
        delete opener;
        if (!normal)
            return ShellNoAssociation;
        switch (code) {
        case 0: return ShellOk;
        case 2: return ShellFileNotFound;    // the file went away meanwhile
        default: return ShellNoAssociation;  // no opener for the file, or the opener failed
        }
    }
    if (verb == QLatin1String("print")) {
        if (QStandardPaths::findExecutable(QStringLiteral("lp")).isEmpty())
            return ShellNoAssociation;
        QProcess lp;
        // "--" keeps a path beginning with a dash from being taken as an lp option.
        lp.start(QStringLiteral("lp"), {QStringLiteral("--"), path});
        if (!lp.waitForStarted(10000))
            return ShellNoAssociation;
        // Ten seconds to finish; after that lp is killed, given a second to end, and reported as
        // timed out.
        if (!lp.waitForFinished(10000)) {
            lp.kill();
            lp.waitForFinished(1000);
            return ShellTimedOut;
        }
        if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
            qWarning("lp exited with %d: %s", lp.exitCode(),
                     lp.readAllStandardError().trimmed().constData());
            return ShellRunFailed;
        }
        return ShellOk;
    }
    // Any verb other than open and print has no association.
    return ShellNoAssociation;
}

void setShellRunner(ShellRunner runner) { g_shellRunner = std::move(runner); }
void setLateShellFailureHandler(std::function<void(const QString &)> handler)
{
    g_lateShellFailure = std::move(handler);
}

namespace {
void runShell(const QString &verb, const QString &path)
{
    const int result = g_shellRunner ? g_shellRunner(verb, path) : systemShellRunner(verb, path);
    // 0 and every failure code raise an error; ShellOk (42) and any larger value count as success.
    if (result <= 32)
        RaiseShellError(result, path);
}
}

void OpenDocument(const QString &path) { runShell(QStringLiteral("open"), path); }
void PrintDocument(const QString &path) { runShell(QStringLiteral("print"), path); }

QString FileVersionText(const QString &path)
{
    // The path is ignored: every path gets the build's version text.
    Q_UNUSED(path);
    return QStringLiteral(TAMSEL_VERSION);
}

} // namespace tamsel
