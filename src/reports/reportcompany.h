#pragma once
// The company name every page header shows.

#include <QString>

namespace tamsel {
class Database;
}

namespace tamsel::reports {

// company_name of the first record of table company, trimmed; empty when there is none.
QString companyNameFrom(const Database &db);

} // namespace tamsel::reports
