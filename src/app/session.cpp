/*
 * Lists the rights in their enum order and maps each to its employee field name. Also holds the
 * single Session that session() returns and resetSession() replaces with a default-built one.
 */
#include "app/session.h"

namespace tamsel {

const std::array<Right, RightCount> &allRights()
{
    static const std::array<Right, RightCount> rights = {
        Right::incompany, Right::inassets, Right::inemployee, Right::inworkreq, Right::inworkorders,
        Right::inhiddendb, Right::inpicklist, Right::insupplier, Right::ininventory, Right::inbackup,
        Right::inreports, Right::inincident, Right::indaily, Right::inpm, Right::inpurchase};
    return rights;
}

QString rightFieldName(Right r)
{
    static const char *names[RightCount] = {
        "incompany", "inassets", "inemployee", "inworkreq", "inworkorders", "inhiddendb", "inpicklist",
        "insupplier", "ininventory", "inbackup", "inreports", "inincident", "indaily", "inpm", "inpurchase"};
    // Indexes by the enum's value, so this table and allRights must stay in the enum's order.
    return QString::fromLatin1(names[static_cast<int>(r)]);
}

bool SessionRights::any() const
{
    for (bool b : held)
        if (b)
            return true;
    return false;
}

namespace {
Session g_session;
}

Session &session() { return g_session; }
void resetSession() { g_session = Session{}; }

} // namespace tamsel
