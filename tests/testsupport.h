#pragma once
// Small fixtures shared by the tests: a fresh database in a temporary folder.
#include "data/database.h"
#include <gtest/gtest.h>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <utility>
#include <vector>

namespace tamsel::test {

struct TempDb {
    QTemporaryDir dir;
    QString path;                   // the file, or the server URL (Database::open takes either)
    std::unique_ptr<Database> db;
    TempDb();                       // a new, empty database with the full schema
    // The same on a store: an SQLite file, or a schema of its own on the test server named by
    // TAMSEL_PG (host:port:dbname:user:password).  Without a server db stays empty.
    explicit TempDb(Backend backend);
    ~TempDb();
    QString file(const QString &name) const { return dir.filePath(name); }
    QString schema;                 // PostgreSQL: the schema this database lives in
};

// The test server's address as a URL, or empty when TAMSEL_PG names none.  When the test
// command started a server for the run (TAMSEL_PG_REQUIRED set), not reaching it is a failure.
QString testServerUrl(const QString &schema = QString());
bool testServerRequired();

// The POSIX locks (process-associated and open-file-description) that process pid holds on
// the file at path, as the kernel lists them in /proc/locks (Linux); 0 when it lists none.
// Read without opening the file itself.
int heldLocks(const QString &path, qint64 pid = -1);

// A program run to its end, as a script runs it: input on its standard input (then closed), its
// status (-1 when it crashed or did not end within a minute) and both output streams.
struct ProgramRun {
    int status = -1;
    QString out, err;
};
ProgramRun runProgram(const QString &path, const QStringList &args, const QByteArray &input = QByteArray(),
                      const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());

// For a test run on both stores: "SQLite" or "PostgreSQL".
QString backendName(Backend b);

// Adds one row, each field set from its text as a user would type it.
// The first value of the first row a query gives (no value when it gives none); a failing
// query raises DbError.
QVariant scalar(Database &db, const QString &sql, const QVariantList &binds = {});

void addRow(Database &db, const QString &table, const std::vector<std::pair<QString, QString>> &values);
// Adds one row per value, each setting the one field.
void addRows(Database &db, const QString &table, const QString &field, const QStringList &values);

// A test fixture run once per store: each test gets a fresh database on it (t); a store that
// is not there skips the test, or fails it when the test command promised a server.
class StoreTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override;
    std::unique_ptr<TempDb> store;
    TempDb &t() { return *store; }
    bool onServer() const { return GetParam() == Backend::PostgreSQL; }
};

#define TAMSEL_BOTH_STORES(Fixture)                                                                     \
    INSTANTIATE_TEST_SUITE_P(Stores, Fixture,                                                           \
                             ::testing::Values(tamsel::Backend::SQLite, tamsel::Backend::PostgreSQL),    \
                             [](const auto &testParam) { return tamsel::test::backendName(testParam.param).toStdString(); })

} // namespace tamsel::test
