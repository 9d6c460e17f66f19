#pragma once
// The rules of the employee records that the screen and the reports share: years of
// service, and how a password typed on the employee screen is kept.

#include "reports/peoplereports.h"   // yearsOfServiceText, which the reports print too

#include <QString>

namespace tamsel {

class Field;

// What the password field stores for a password typed on the employee screen: the
// salted hash of the typed text in capitals without leading and trailing blanks (what
// the log-in compares).  Nothing (an empty text) when nothing but blanks was typed: the
// stored password stays.
QString passwordToStore(const QString &typed);
// Writes the hash of a typed password into the field of the row being edited; false
// (nothing written) when the typed text is blank.
bool storeTypedPassword(Field password, const QString &typed);

} // namespace tamsel
