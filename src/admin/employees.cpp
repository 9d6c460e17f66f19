#include "admin/employees.h"

#include "app/helpers.h"
#include "app/passwords.h"
#include "data/tablecursor.h"

#include <cmath>

namespace tamsel {

QString yearsOfServiceText(const QString &hireDateText, const QString &todayText)
{
    // DateDiffDays takes only valid, non-blank dates: anything else gets no years.
    if (hireDateText.trimmed().isEmpty() || !IsValidDateText(hireDateText) || !IsValidDateText(todayText))
        return QString();
    const double years = std::fabs(DateDiffDays(hireDateText, todayText) / 365.25);
    return NumberText(years, 0);
}

QString yearsOfServiceText(const QString &hireDateText) { return yearsOfServiceText(hireDateText, TodayText()); }

QString passwordToStore(const QString &typed)
{
    const QString plain = UpperText(typed).trimmed();
    return plain.isEmpty() ? QString() : hashPassword(plain);
}

bool storeTypedPassword(Field password, const QString &typed)
{
    const QString hash = passwordToStore(typed);
    if (hash.isEmpty())
        return false;
    password.setValue(hash);
    return true;
}

} // namespace tamsel
