// The database's files belong to SQLite: while they are open, the program's own file routes
// (file dialogs, pictures, attachments, reports, the outline, the settings) never open them,
// so this copy keeps its locks and no other copy can take itself for the last user.  Every
// file the program writes is written whole or not at all, and a failure is reported.
#include <gtest/gtest.h>
#include "app/filesafety.h"
#include "app/helpers.h"
#include "app/pictures.h"
#include "app/qtdialogs_ui.h"
#include "data/tablecursor.h"
#include "equipment/equiprules.h"
#include "reports/outputoptions_ui.h"
#include "reports/reportpreview_ui.h"
#include "testsupport.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QImage>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <csignal>
#include <functional>
#include <sys/resource.h>

using namespace tamsel;
using tamsel::test::TempDb;
using tamsel::test::heldLocks;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// While a connection is open SQLite holds a lock on the file and one on its -shm file (a read in
// progress adds one for a moment); a stray close drops every one of them.
bool holdsItsLocks(const TempDb &t) { return heldLocks(t.path) > 0 && heldLocks(t.path + "-shm") > 0; }
int locksOnDatabase(const TempDb &t) { return heldLocks(t.path) + heldLocks(t.path + "-shm"); }

QString integrity(Database &db)
{
    QSqlQuery q = db.exec("PRAGMA integrity_check");
    const QString v = q.next() ? q.value(0).toString() : QString();
    q.finish();
    return v;
}

} // namespace

TEST(GuardedFiles, TheDatabaseAndItsWorkingFilesUnderAnyName)
{
    TempDb t;
    ASSERT_TRUE(QFileInfo::exists(t.path + "-wal") || QFileInfo::exists(t.path + "-shm"));
    QDir().mkpath(t.file("sub"));
    ASSERT_TRUE(QFile::link(t.path, t.file("link.txt")));
    ASSERT_TRUE(QFile::link(t.path + "-journal", t.file("dangling.txt")));   // points at no file yet
    ASSERT_EQ(::link(QFile::encodeName(t.path).constData(), QFile::encodeName(t.file("hard.pdf")).constData()), 0);
    writeBytes(t.file("other.txt"), "text");
    const QString db = QFileInfo(t.path).canonicalFilePath();
    const struct {
        QString path, guarded;
    } cases[] = {
        {t.path, db},
        {t.file("sub/../CMMS.ABS"), db},
        {t.file("link.txt"), db},
        {t.file("hard.pdf"), db},                 // another name of the same file
        {t.path + "-wal", db + "-wal"},
        {t.path + "-shm", db + "-shm"},
        {t.file("dangling.txt"), db + "-journal"},
        {t.file("other.txt"), QString()},
        {t.file("CMMS.ABS.txt"), QString()},
        {t.file("sub/new.pdf"), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(guardedfiles::match(c.path), c.guarded);
    }
    // Closed: nothing is guarded any more.
    t.db.reset();
    EXPECT_EQ(guardedfiles::match(t.path), QString());
    EXPECT_EQ(guardedfiles::match(t.file("link.txt")), QString());
}

TEST(GuardedFiles, PicturesAndAttachmentsRefuseTheDatabaseBeforeReadingIt)
{
    TempDb t;
    tamsel::test::addRow(*t.db, "inventory", {{"inv_number", "1001"}});
    tamsel::test::addRow(*t.db, "equipment", {{"equipcode", "PUMP-1"}});
    ASSERT_TRUE(QFile::link(t.path + "-shm", t.file("shm.png")));
    ASSERT_TRUE(holdsItsLocks(t)) << "no lock to lose: the probe cannot see SQLite's locks";

    TableCursor inventory(*t.db, "inventory", "invnumber");
    inventory.open();
    for (const QString &picture : {t.path, t.file("shm.png"), t.path + "-wal"}) {
        SCOPED_TRACE(picture.toStdString());
        try {
            storePicture(inventory, "inv_pic", picture);
            FAIL() << "stored the database as a picture";
        } catch (const TamselError &e) {
            EXPECT_TRUE(e.text().contains("database file")) << e.text().toStdString();
        }
        EXPECT_THROW(inventory.field("inv_pic").loadFromFile(picture), DbError);
        EXPECT_TRUE(inventory.field("inv_pic").isNull());
        EXPECT_EQ(inventory.state(), TableCursor::State::Browse);
    }
    TableCursor equipment(*t.db, "equipment", "IndexName");
    equipment.open();
    EXPECT_THROW(appendAttachment(equipment, "attach", t.file("shm.png")), TamselError);
    EXPECT_TRUE(equipment.field("attach").asString().isEmpty());
    // A picture that is no database is still taken.
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(t.file("red.png")));
    storePicture(inventory, "inv_pic", t.file("red.png"));
    EXPECT_EQ(inventory.field("inv_pic").asBytes(), readAll(t.file("red.png")));
    EXPECT_TRUE(holdsItsLocks(t));
    EXPECT_EQ(integrity(*t.db), "ok");
}

TEST(OutputFile, WrittenWholeOrNotAtAll)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("report.txt");

    // A new file, then new content over it; a link keeps pointing at the file it names.
    writeWholeFile(target, "first");
    EXPECT_EQ(readAll(target), "first");
    ASSERT_TRUE(QFile::link(target, dir.filePath("link.txt")));
    writeWholeFile(dir.filePath("link.txt"), "second");
    EXPECT_TRUE(QFileInfo(dir.filePath("link.txt")).isSymLink());
    EXPECT_EQ(readAll(target), "second");

    // A full device: the failure in words, never "written".
    {
        OutputFile full(QStringLiteral("/dev/full"));
        ASSERT_TRUE(full.open()) << full.error().toStdString();
        full.write(QByteArray(100000, 'x'));
        EXPECT_FALSE(full.commit());
        EXPECT_TRUE(full.error().contains("No space left")) << full.error().toStdString();
    }

    // The disk fills part way (the file-size limit stands in for it): the old file stays whole
    // and no temporary file is left beside it.
    {
        struct rlimit before {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = before;
        small.rlim_cur = 4096;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        QString error;
        try {
            writeWholeFile(target, QByteArray(200000, 'y'));
        } catch (const TamselError &e) {
            error = e.text();
        }
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_TRUE(error.startsWith("Cannot write")) << error.toStdString();
        EXPECT_EQ(readAll(target), "second");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
                  QStringList({"link.txt", "report.txt"}));
    }

    // A folder and a blank name are refused.
    EXPECT_THROW(writeWholeFile(dir.path(), "x"), TamselError);
    EXPECT_THROW(writeWholeFile(QString(), "x"), TamselError);
}

TEST(OutputFile, TheDatabaseInUseIsNeverATarget)
{
    TempDb t;
    ASSERT_TRUE(QFile::link(t.path, t.file("link.txt")));
    ASSERT_TRUE(QFile::link(t.path + "-wal", t.file("wal.pdf")));
    const qint64 size = QFileInfo(t.path).size();
    for (const QString &target : {t.path, t.file("link.txt"), t.file("wal.pdf"), t.path + "-shm"}) {
        SCOPED_TRACE(target.toStdString());
        OutputFile f(target);
        EXPECT_FALSE(f.open());
        EXPECT_TRUE(f.error().contains("which is in use")) << f.error().toStdString();
    }
    EXPECT_EQ(QFileInfo(t.path).size(), size);
    EXPECT_TRUE(holdsItsLocks(t));
    EXPECT_EQ(integrity(*t.db), "ok");
}

TEST(NewDatabaseFile, AFailedCommandLeavesNoFileBehind)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("new.ABS");
    try {
        NewDatabaseFile made(path);
        auto db = Database::createSqlite(path);
        throw TamselError("the demo plant could not be filled");
    } catch (const TamselError &) {
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());

    {
        NewDatabaseFile made(path);
        auto db = Database::createSqlite(path);
        made.keep();
    }
    EXPECT_TRUE(QFileInfo::exists(path));
    {
        NewDatabaseFile existing(path);   // a file that was there before is never removed
    }
    EXPECT_TRUE(QFileInfo::exists(path));
}

// ---------------------------------------------------------------- file dialogs

namespace {

struct Listing {
    QStringList names;
    QStringList types;
    bool shown = false;
};

// Answers the next file dialog once it has listed folder (names, icons and types of every
// file), then cancels it.
void cancelDialogOnceListed(const QString &folder, Listing *listing)
{
    auto *timer = new QTimer;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, folder, listing, started] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            if (started->elapsed() > 20000)
                timer->deleteLater();
            return;
        }
        auto *model = dialog->findChild<QFileSystemModel *>();
        if (!model)
            return;
        const QModelIndex root = model->index(folder);
        listing->shown = true;
        listing->names.clear();
        listing->types.clear();
        bool typed = model->rowCount(root) > 0;
        for (int r = 0; r < model->rowCount(root); ++r) {
            const QModelIndex i = model->index(r, 0, root);
            listing->names << model->fileName(i);
            model->fileIcon(i);
            const QString type = model->type(i);
            listing->types << type;
            typed = typed && !type.isEmpty();
        }
        // Let the dialog's worker fetch every file's details before it is cancelled.
        if ((typed && started->elapsed() > 1500) || started->elapsed() > 15000) {
            timer->stop();
            timer->deleteLater();
            dialog->reject();
        }
    });
    timer->start(50);
}

} // namespace

TEST(FileDialogs, ListingTheDatabaseFolderKeepsThisCopysLocks)
{
    TempDb t;
    writeBytes(t.file("drawing.zq9"), "%PDF-1.4 not a known extension");   // a file the default provider would sniff
    writeBytes(t.file("noextension"), "plain");
    writeBytes(t.file("old.pdf"), "%PDF-1.4");   // listed by every dialog, the report ones too
    ASSERT_TRUE(holdsItsLocks(t)) << "no lock to lose: the probe cannot see SQLite's locks";
    const QString folder = QFileInfo(t.path).canonicalPath();

    QWidget window;
    window.show();
    const std::vector<std::pair<const char *, std::function<void()>>> dialogs = {
        {"open (pictures, attachments)", [&] { QtDialogs().openFile("Open", folder, QString()); }},
        {"save", [&] { QtDialogs().saveFile("Save", folder, QString()); }},
        {"report output options: browse",
         [&] {
             reports::OutputOptions preset;
             preset.destination = reports::Destination::File;
             preset.fileName = folder + "/report.pdf";
             reports::OutputOptionsDialog options(preset, &window);
             options.show();
             // The options ask for the name through the dialogs interface: Qt's, as in the program.
             QtDialogs qt;
             setDialogs(&qt);
             options.browseButton->click();
             setDialogs(nullptr);
         }},
        {"report preview: save",
         [&] {
             const QString cwd = QDir::currentPath();
             QDir::setCurrent(folder);
             reports::ReportDocument doc;
             doc.pages.resize(1);
             reports::ReportPreviewWindow preview(doc, "Report", &window);
             preview.show();
             preview.saveButton->click();
             QDir::setCurrent(cwd);
         }},
    };
    for (const auto &[name, open] : dialogs) {
        SCOPED_TRACE(name);
        Listing listing;
        cancelDialogOnceListed(folder, &listing);
        open();
        ASSERT_TRUE(listing.shown);
        EXPECT_TRUE(listing.names.contains("old.pdf")) << listing.names.join(", ").toStdString();
        EXPECT_EQ(listing.types.value(listing.names.indexOf("old.pdf")), "PDF File");
        // The report dialogs show PDF files only; the others list the database too.
        if (listing.names.contains("CMMS.ABS")) {
            EXPECT_EQ(listing.types.value(listing.names.indexOf("CMMS.ABS")), "ABS File");
        }
        EXPECT_TRUE(holdsItsLocks(t));
    }
    EXPECT_EQ(integrity(*t.db), "ok");

    // The probe sees a lost lock: opening and closing the files by another route drops them.
    for (const QString &file : {t.path, t.path + "-shm"}) {
        QFile stray(file);
        ASSERT_TRUE(stray.open(QIODevice::ReadOnly));
    }
    EXPECT_EQ(locksOnDatabase(t), 0);
}

// ---------------------------------------------------------------- several copies

namespace {

using CliRun = tamsel::test::ProgramRun;

CliRun runCli(const QStringList &args, const QByteArray &input = QByteArray())
{
    return tamsel::test::runProgram(QStringLiteral(TAMSEL_BIN_DIR "/tamsel-cli"), args, input);
}

qint64 onHand(Database &db, const QString &item)
{
    QSqlQuery q = db.exec("SELECT inv_onhand FROM inventory WHERE inv_number = ?", {item});
    const qint64 v = q.next() ? q.value(0).toLongLong() : -1;
    q.finish();
    return v;
}

} // namespace

// Copy A opens the picture dialog on the database's folder and cancels it; copy B opens the
// database and exits; copy C adds 50 to item 1003 and exits; copy A adds 5 to item 1001 and
// exits.  Both adjustments and both audit rows are there, and the file is whole.
TEST(FileDialogs, AnotherCopysChangeSurvivesThisCopysDialogAndExit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("CMMS.ABS"), ini = dir.filePath("tamsel.INI");
    const QStringList base{"--database", path, "--settings", ini};
    CliRun demo = runCli(base + QStringList{"demo"});
    ASSERT_EQ(demo.status, 0) << demo.err.toStdString();
    qint64 start1001 = 0, start1003 = 0;
    {
        auto db = Database::open(path);
        start1001 = onHand(*db, "1001");
        start1003 = onHand(*db, "1003");
    }

    QProcess a;
    a.start(QStringLiteral(TAMSEL_BIN_DIR "/dialogchild"), {path});
    QByteArray said;
    QElapsedTimer waited;
    waited.start();
    while (!said.contains("listed\n") && waited.elapsed() < 60000 && a.state() != QProcess::NotRunning) {
        a.waitForReadyRead(500);
        said += a.readAllStandardOutput();
    }
    ASSERT_TRUE(said.contains("listed\n")) << a.readAllStandardError().toStdString();

    CliRun b = runCli(base + QStringList{"report", "department-listing", "--out", dir.filePath("b.txt"), "--user", "STORES"},
                      "STORES2026\n");
    EXPECT_EQ(b.status, 0) << b.err.toStdString();
    CliRun c = runCli(base + QStringList{"adjust", "--item", "1003", "--figure", "on-hand", "--amount", "50", "--user",
                                      "STORES"},
                   "STORES2026\n");
    EXPECT_EQ(c.status, 0) << c.err.toStdString();

    a.write("go\n");
    a.closeWriteChannel();
    ASSERT_TRUE(a.waitForFinished(60000));
    said += a.readAllStandardOutput();
    EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    EXPECT_TRUE(said.contains("done"));

    auto db = Database::open(path);
    EXPECT_EQ(onHand(*db, "1003"), start1003 + 50);
    EXPECT_EQ(onHand(*db, "1001"), start1001 + 5);
    QSqlQuery q = db->exec("SELECT COUNT(*) FROM exception WHERE excep_where LIKE 'Stock Adjustment(On hand)%'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
    q.finish();
    EXPECT_EQ(integrity(*db), "ok");
}

// Every command that writes a file refuses the database in use under any name, and a settings
// file of another kind; a write that fails is reported with a failing status, never as done.
TEST(Cli, TargetsThatAreTheDatabaseOrCannotBeWrittenAreRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("CMMS.ABS"), ini = dir.filePath("tamsel.INI");
    const QStringList base{"--database", path, "--settings", ini};
    ASSERT_EQ(runCli(base + QStringList{"demo"}).status, 0);
    ASSERT_TRUE(QFile::link(path, dir.filePath("link.txt")));
    ASSERT_TRUE(QFile::link(path + "-wal", dir.filePath("wal.pdf")));
    ASSERT_TRUE(QFile::link("/dev/full", dir.filePath("full.txt")));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString picture = dir.filePath("picture.png");
    ASSERT_TRUE(image.save(picture));
    const QByteArray pictureBytes = readAll(picture);
    auto equipmentRows = [&] {
        auto db = Database::open(path);
        QSqlQuery q = db->exec("SELECT COUNT(*) FROM equipment");
        const int n = q.next() ? q.value(0).toInt() : -1;
        q.finish();
        return integrity(*db) == "ok" ? n : -1;
    };
    const int rows = equipmentRows();
    ASSERT_GT(rows, 0);

    const struct {
        QStringList args;
        QByteArray input;
        const char *says;
    } cases[] = {
        {base + QStringList{"outline", "--out", path}, {}, "in use"},
        {base + QStringList{"outline", "--out", dir.filePath("link.txt")}, {}, "in use"},
        {base + QStringList{"report", "department-listing", "--out", dir.filePath("link.txt"), "--user", "MAINTBOSS"},
         "KLAX7391\n", "in use"},
        {base + QStringList{"report", "department-listing", "--out", dir.filePath("wal.pdf"), "--user", "MAINTBOSS"},
         "KLAX7391\n", "in use"},
        {base + QStringList{"report", "department-listing", "--out", dir.filePath("full.txt"), "--user", "MAINTBOSS"},
         "KLAX7391\n", "No space left"},
        {QStringList{"--database", path, "--settings", picture, "master-password"}, "NEWPASS\n", "not a settings file"},
        {QStringList{"--database", path, "--settings", dir.filePath("link.txt"), "master-password"}, "NEWPASS\n",
         "not a settings file"},
        {QStringList{"--database", path, "--settings", "/dev/null", "master-password"}, "NEWPASS\n", "not a file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun r = runCli(c.args, c.input);
        EXPECT_NE(r.status, 0) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(c.says) || r.out.contains(c.says)) << r.err.toStdString() << r.out.toStdString();
        EXPECT_FALSE(r.out.contains("Wrote")) << r.out.toStdString();
        EXPECT_FALSE(r.out.contains("was changed")) << r.out.toStdString();
    }
    // The outline to a full disk too (its text file is the one the screens load).
    const CliRun full = runCli(base + QStringList{"outline", "--out", "/dev/full"});
    EXPECT_EQ(full.status, 1);
    EXPECT_TRUE(full.err.contains("No space left")) << full.err.toStdString();

    EXPECT_EQ(readAll(picture), pictureBytes);
    EXPECT_TRUE(QFileInfo(dir.filePath("link.txt")).isSymLink());
    EXPECT_EQ(equipmentRows(), rows);
    // A good target still works.
    const CliRun good = runCli(base + QStringList{"report", "department-listing", "--out", dir.filePath("ok.txt"), "--user",
                                                  "MAINTBOSS"},
                               "KLAX7391\n");
    EXPECT_EQ(good.status, 0) << good.err.toStdString();
    EXPECT_GT(QFileInfo(dir.filePath("ok.txt")).size(), 0);
}

// A name typed without an extension in a save dialog gets the chosen type's.
TEST(FileDialogs, ASaveDialogAddsTheChosenTypesExtension)
{
    const std::pair<const char *, const char *> cases[] = {
        {"PDF file (*.pdf)", "pdf"},
        {"Tamsel database (*.ABS)", "ABS"},
        {"Text (*.txt *.text)", "txt"},
        {"All files (*)", ""},
        {"", ""},
    };
    for (const auto &[filter, suffix] : cases)
        EXPECT_EQ(tamsel::defaultSuffixOf(QString::fromLatin1(filter)), QString::fromLatin1(suffix)) << filter;

    QTemporaryDir dir;
    const auto save = tamsel::makeFileDialog(nullptr, QFileDialog::AcceptSave, QStringLiteral("Save"), dir.path(),
                                             QStringLiteral("Tamsel database (*.ABS);;All files (*)"));
    EXPECT_EQ(save->defaultSuffix(), QStringLiteral("ABS"));
    emit save->filterSelected(QStringLiteral("All files (*)"));
    EXPECT_EQ(save->defaultSuffix(), QString());
    const auto open = tamsel::makeFileDialog(nullptr, QFileDialog::AcceptOpen, QStringLiteral("Open"), dir.path(),
                                             QStringLiteral("Tamsel database (*.ABS)"));
    EXPECT_EQ(open->defaultSuffix(), QString());
}
