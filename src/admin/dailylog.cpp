/*
 * Turns a between-dates box's text into a report date key, or nothing when the box has no digit.
 */
#include "admin/dailylog.h"

#include "app/helpers.h"

namespace tamsel {

std::optional<QString> betweenDatesKey(const QString &boxText)
{
    bool digit = false;
    for (QChar c : boxText)
        digit = digit || c.isDigit();
    if (!digit)
        return std::nullopt;
    return DateKey(boxText.trimmed());
}

} // namespace tamsel
