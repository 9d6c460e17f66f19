#include "testsupport.h"

namespace tamsel::test {

TempDb::TempDb()
{
    path = dir.filePath("CMMS.ABS");
    db = Database::createSqlite(path);
}

} // namespace tamsel::test
