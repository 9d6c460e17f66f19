// The date, number and text helpers and the memo wrap on any text.  The first byte chooses
// the date style and the wrap width, the next four a day count; the rest is the text.
#include "admin/memowrap.h"
#include "app/helpers.h"
#include "fuzzsupport.h"

#include <cmath>
#include <cstring>

using namespace tamsel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::app();
    if (size < 5)
        return 0;
    const uint8_t choice = data[0];
    qint32 days;
    std::memcpy(&days, data + 1, sizeof days);
    const QString t = fuzz::text(data + 5, size - 5);

    DateStyle style;
    style.order = DateOrder(choice % 5);
    style.fourDigitYears = (choice & 0x08) == 0;
    style.windowStart = 1956;
    setDateStyle(style);

    // Dates: reading, checking, keys, the long form, arithmetic (a refusal is TamselError 220).
    const QString read = ReadDateText(t);
    const QDate d = DateFromText(t);
    FUZZ_CHECK(d.isValid() == IsValidDateText(t), t);
    if (d.isValid() && style.fourDigitYears) {
        const QString shown = DateTextFromDate(d);
        FUZZ_CHECK(DateFromText(shown) == d, shown);
        FUZZ_CHECK(DateFromKey(DateKey(shown)) == shown, shown);
        FUZZ_CHECK(!LongDateText(shown).isEmpty(), shown);
    }
    // A real date's key is its year, month and day.
    if (d.isValid() && d.year() >= 1000)
        FUZZ_CHECK(DateKey(t) == d.toString(QStringLiteral("yyyyMMdd")), t + QStringLiteral(" -> ") + DateKey(t));
    LongDateText(t);
    const QString key = DateKey(t);
    DateFromKey(key);
    DateFromKey(t);
    DateTimeTextFromIso(t);
    DateTextFromIso(t);
    DateKeyFromIso(t);
    try {
        FUZZ_CHECK(DateDiffDays(t, t) == 0, t);
    } catch (const TamselError &e) {
        FUZZ_CHECK(e.number() == 220, t);
    }
    try {
        const QString later = DatePlusDays(t, days);
        if (days != 0 && style.fourDigitYears)
            FUZZ_CHECK(DateDiffDays(later, t) == days, later);
    } catch (const TamselError &e) {
        FUZZ_CHECK(e.number() == 220, t);
    }
    TwelveHourText(t);
    // The text as the system's date format: any style it gives reads dates too.
    setDateStyle(dateStyleFromFormat(t, 1900 + int(choice)));
    DateKey(ReadDateText(t));
    DateTextFromDate(DateFromText(t));
    dateStyle().blankDate();
    setDateStyle(style);

    // Texts.
    UpperText(t);
    const QString trimmed = TrimTrailing(t);
    FUZZ_CHECK(trimmed.isEmpty() || trimmed.back().unicode() > u' ', t);
    for (QChar mode : {u'A', u'L', u'R', u'B', u'x'})
        PadStrip(mode, u' ', t);
    RepeatChar(t.isEmpty() ? u'-' : t.front(), days % 4096);

    // Numbers: a number written back reads as the same number.
    const double v = NumberFromText(t);
    FUZZ_CHECK(std::isfinite(v), t);
    FUZZ_CHECK(NumberFromText(NumberText(v, 255)) == v, NumberText(v, 255));
    NumberText(v, int(choice) - 20);
    WholeFromText(t);
    IntText(days);

    // The memo wrap: once wrapped, wrapping again changes nothing.
    const int width = 1 + choice % 140;
    const QString wrapped = wrapText(t, width);
    FUZZ_CHECK(wrapText(wrapped, width) == wrapped, t);
    wrapText(t, 0);
    return 0;
}
