#pragma once
// Small fixtures shared by the tests: a fresh database in a temporary folder.
#include "data/database.h"
#include <QTemporaryDir>
#include <memory>

namespace tamsel::test {

struct TempDb {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<Database> db;
    TempDb();                       // a new, empty database with the full schema
    QString file(const QString &name) const { return dir.filePath(name); }
};

} // namespace tamsel::test
