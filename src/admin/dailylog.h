#pragma once
// The daily log's between-dates listing: the two date boxes of the daily-log screen give
// the report parameters ReportFromKey and ReportToKey.

#include <QString>
#include <optional>

namespace tamsel {

// What leaving a between-dates box gives: no key when the box holds no digit (nothing was
// entered: the screen beeps and keeps the focus there); otherwise the YYYYMMDD key of its
// date text without leading and trailing blanks.  A text that is not a valid date gives
// whatever key DateKey makes of it; the two dates are not checked against each other.
std::optional<QString> betweenDatesKey(const QString &boxText);

} // namespace tamsel
