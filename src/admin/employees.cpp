/*
 * Turns a password typed on the employee screen into the hash the password field stores, refusing
 * input that is only blanks.
 */
#include "admin/employees.h"

#include "app/helpers.h"
#include "app/passwords.h"
#include "data/tablecursor.h"

namespace tamsel {

QString passwordToStore(const QString &typed)
{
    const QString plain = UpperText(typed).trimmed();
    // For example, " ab " is hashed as "AB".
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
