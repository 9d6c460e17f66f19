#pragma once
// Small fixtures shared by the tests: a fresh database in a temporary folder.
#include "data/database.h"
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <utility>
#include <vector>

namespace tamsel::test {

struct TempDb {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<Database> db;
    TempDb();                       // a new, empty database with the full schema
    QString file(const QString &name) const { return dir.filePath(name); }
};

// Adds one row, each field set from its text as a user would type it.
void addRow(Database &db, const QString &table, const std::vector<std::pair<QString, QString>> &values);
// Adds one row per value, each setting the one field.
void addRows(Database &db, const QString &table, const QString &field, const QStringList &values);

} // namespace tamsel::test
