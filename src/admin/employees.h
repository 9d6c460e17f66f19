#pragma once
// The rules of the employee records that the screen and the reports share: years of
// service, and how a password typed on the employee screen is kept.

#include <QString>

namespace tamsel {

class Field;

// Whole years from the hire date to today (days / 365.25, made positive, rounded), as
// text; empty when the hire date is empty or not a valid date, so such an employee is
// printed without years and nothing stops.
QString yearsOfServiceText(const QString &hireDateText, const QString &todayText);
QString yearsOfServiceText(const QString &hireDateText);   // to TodayText()

// What the password field stores for a password typed on the employee screen: the
// salted hash of the typed text in capitals without leading and trailing blanks (what
// the log-in compares).  Nothing (an empty text) when nothing but blanks was typed: the
// stored password stays.
QString passwordToStore(const QString &typed);
// Writes the hash of a typed password into the field of the row being edited; false
// (nothing written) when the typed text is blank.
bool storeTypedPassword(Field password, const QString &typed);

} // namespace tamsel
