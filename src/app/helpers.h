#pragma once
// The helpers every screen and report uses: dates in the process-wide date style,
// times, texts, numbers, the desktop shell and the program's version.

#include <QString>
#include <QDate>
#include <QTime>
#include <stdexcept>
#include <functional>

namespace tamsel {

// Every error the program raises for a user to read: text() is the message in words; a catch
// that only reports names this one type.
class Error : public std::runtime_error {
public:
    explicit Error(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }
private:
    QString m_text;
};

// An error of the rules and helpers, with the number the helpers give some of them.
class TamselError : public Error {
public:
    explicit TamselError(const QString &text, int number = 0) : Error(text), m_number(number) {}
    int number() const { return m_number; }
private:
    int m_number;
};

// ---------------------------------------------------------------- date style
enum class DateOrder { MonthFirst, DayFirstSlash, DayFirstDash, DayFirstDot, YearFirst };

struct DateStyle {
    DateOrder order = DateOrder::MonthFirst;
    bool fourDigitYears = true;
    int windowStart = 1956;          // first year of the two-digit-year window
    QChar separator() const;         // "/", "-" or "."
    QString blankDate() const;       // separators with blanks in place of digits
};

// The style a system short date format gives ("MM/dd/yyyy", "dd.MM.yyyy", "%m/%d/%Y" ...),
// with the two-digit window starting 70 years before startYear.
DateStyle dateStyleFromFormat(const QString &systemShortFormat, int startYear);
// The system's short date format: the C library's locale date format, or the default
// month-first four-digit-year format in the C/POSIX locale.  An override wins when not empty.
QString systemShortDateFormat(const QString &overrideFormat = QString());

void setDateStyle(const DateStyle &style);
const DateStyle &dateStyle();

// The clock behind TodayText and TimeText; tests put a fixed one in.
using ClockFn = std::function<QDateTime()>;
void setClock(ClockFn clock);          // empty: the system clock
QDateTime now();

// ---------------------------------------------------------------- dates and times
QString TodayText();
QString LongDateText(const QString &dateText);
QString DateKey(const QString &dateText);
QString DateFromKey(const QString &key);
int DateDiffDays(const QString &first, const QString &second);   // throws TamselError 220
QString DatePlusDays(const QString &dateText, int n);            // throws TamselError 220
QString TimeText();
QString TwelveHourText(const QString &timeText);

// Reading and checking date texts in the style, and the storage form (ISO 'YYYY-MM-DD').
QString ReadDateText(const QString &dateText);   // the text as read (steps 1-6), in the style
bool IsValidDateText(const QString &dateText);
QDate DateFromText(const QString &dateText);     // invalid QDate when not a valid date
QString DateTextFromDate(const QDate &date);     // in the style; empty for an invalid date
// The stored form 'YYYY-MM-DD' (a longer text keeps only its date) as a date text in the style,
// and as a key; a text not in the stored form is read as a date text instead.  Fast: these
// run once per row when lists of thousands of rows are built.
// A stored date and time ('YYYY-MM-DD HH:MM:SS') as the date in the date style, a blank and the
// time; a stored date alone as DateTextFromIso; any other text as it is.
QString DateTimeTextFromIso(const QString &stored);
QString DateTextFromIso(const QString &stored);
void AppendDateTextFromIso(QString &out, QStringView stored);   // the same, appended to out
QString DateKeyFromIso(const QString &stored);

// ---------------------------------------------------------------- texts
QString UpperText(const QString &text);
QString RepeatChar(QChar c, int count);
QString TrimTrailing(const QString &text);
QString PadStrip(QChar mode, QChar c, const QString &text);

// ---------------------------------------------------------------- numbers
QString IntText(qint64 n);
QString NumberText(double value, int decimals);
double NumberFromText(const QString &text);
qint64 WholeFromText(const QString &text);

// ---------------------------------------------------------------- shell and version
// The desktop's opener and the print spooler, started with an argument list.
// Failures raise TamselError("ShellExecute error #N: text", N).
void OpenDocument(const QString &path);
void PrintDocument(const QString &path);
QString ShellErrorText(int number, const QString &path);
// Raises the shell error for a failed open or print of path (number and text chosen from the cause).
[[noreturn]] void RaiseShellError(int number, const QString &path);
// How a shell action is carried out; tests put a recorder in.  Returns the shell result
// (above 32 is success).
using ShellRunner = std::function<int(const QString &verb, const QString &path)>;
void setShellRunner(ShellRunner runner);   // empty: xdg-open and lp
// An opener still running when its answer is no longer waited for (a browser started slowly)
// may still fail; its failure then reaches this handler (the program shows it in the error
// box) as the TamselError text a failure in time would have raised.  Empty: logged.
void setLateShellFailureHandler(std::function<void(const QString &text)> handler);
int systemShellRunner(const QString &verb, const QString &path);

QString FileVersionText(const QString &path = QString());

} // namespace tamsel
