// Many copies writing one plant at once through the command line's own rules (stock adjusted,
// charged, ordered and received), and copies
// killed mid-write: every write reported done is there, the stock equals its start plus the
// adjustments minus the units charged, one audit row per adjustment, and the file stays whole.
#include <gtest/gtest.h>
#include "app/demoplant.h"
#include "app/noticeboard.h"
#include "data/tablecursor.h"
#include "equipment/workorders.h"
#include "data/database.h"
#include "testsupport.h"
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <csignal>
#include <cstdio>

using namespace tamsel;

namespace {

QString cliPath() { return QStringLiteral(TAMSEL_BIN_DIR "/tamsel-cli"); }

using tamsel::test::scalar;

QString shellQuote(const QString &s) { return "'" + QString(s).replace("'", "'\\''") + "'"; }

class ManyCopies : public tamsel::test::StoreTest {};
TAMSEL_BOTH_STORES(ManyCopies);

} // namespace

TEST_P(ManyCopies, EightCopiesWritingAtOnceLoseNothing)
{
    ASSERT_TRUE(QFileInfo::exists(cliPath()));
    Database &db = *t().db;
    fillDemoPlant(db, QDate::currentDate());
    db.write([&] {
        db.exec("INSERT INTO workorder (equipid, task, Closed) VALUES (1, 'STRESS', 0)");
    });
    const qint64 wo = scalar(db, "SELECT MAX(woid) FROM workorder").toLongLong();
    auto onHand = [&] { return scalar(db, "SELECT inv_onHand FROM inventory WHERE inv_number = '1001'").toLongLong(); };
    const qint64 start = onHand();
    const int auditBefore = scalar(db, "SELECT COUNT(*) FROM exception").toInt();
    const int pmBefore = scalar(db, "SELECT COUNT(*) FROM pmissue").toInt();
    const QString ini = t().file("tamsel.INI");
    const QString base = shellQuote(cliPath()) + " --database " + shellQuote(t().path) + " --settings " + shellQuote(ini);
    const int rounds = qEnvironmentVariableIntValue("TAMSEL_STRESS_ROUNDS") > 0
                           ? qEnvironmentVariableIntValue("TAMSEL_STRESS_ROUNDS")
                           : 6;

    // Each script prints OK for each write the tool reported done, and a line for anything else.
    struct Copy {
        QString kind, password, command;
    };
    const QList<Copy> copies = {
        {"adjust", "STORES2026", "adjust --item 1001 --figure on-hand --amount 3 --user STORES"},
        {"adjust", "STORES2026", "adjust --item 1001 --figure on-hand --amount 3 --user STORES"},
        {"adjust", "STORES2026", "adjust --item 1001 --figure on-hand --amount 3 --user STORES"},
        {"charge", "PLAN2026", QString("charge --wo %1 --item 1001 --units 1 --user PLANNER").arg(wo)},
        {"charge", "PLAN2026", QString("charge --wo %1 --item 1001 --units 1 --user PLANNER").arg(wo)},
        {"charge", "PLAN2026", QString("charge --wo %1 --item 1001 --units 1 --user PLANNER").arg(wo)},
        {"issue", "PLAN2026", "issue-pms --due today --user PLANNER --out " + shellQuote(t().file("sheets.txt"))},
        {"refused", "FIT2026", "adjust --item 1001 --figure on-hand --amount 3 --user FITTER"},
        // A pick list charged under one log-in, each row its own unit of work.
        {"batch", "PLAN2026", "charge --from " + shellQuote(t().file("picks.csv")) + " --user PLANNER"},
    };
    const int picksPerRun = 4;
    {
        QFile picks(t().file("picks.csv"));
        ASSERT_TRUE(picks.open(QIODevice::WriteOnly));
        picks.write("wo,item,units\n");
        for (int i = 0; i < picksPerRun; ++i)
            picks.write(QByteArray::number(wo) + ",1001,1\n");
    }
    // The first stores item as the record navigator finds it: two more copies edit that one
    // row again and again, making a refused change again as a user would.
    TableCursor firstItem(db, "inventory", "invnumber");
    firstItem.open();
    const QString bumpedItem = firstItem.field("inv_number").asString().trimmed();
    auto onHandOf = [&](const QString &item) {
        return scalar(db, "SELECT inv_onHand FROM inventory WHERE TRIM(inv_number) = ?", {item}).toLongLong();
    };
    const qint64 bumpedStart = onHandOf(bumpedItem);
    std::vector<std::unique_ptr<QProcess>> bumpers;
    for (int i = 0; i < 2; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(TAMSEL_BIN_DIR "/insertchild"), {t().path, "--bump", QString::number(rounds * 3)});
        bumpers.push_back(std::move(p));
    }
    std::vector<std::unique_ptr<QProcess>> procs;
    for (const Copy &c : copies) {
        auto p = std::make_unique<QProcess>();
        const QString expect = c.kind == "refused" ? "3" : "0";
        const QString script = QString("for i in $(seq %1); do out=$(echo %2 | %3 %4 2>&1); s=$?; "
                                       "if [ $s -eq %5 ]; then echo OK; printf '%s\\n' \"$out\" | grep -c '^[0-9]' | "
                                       "sed 's/^/ISSUED /'; else echo \"FAIL $s $out\"; fi; done")
                                   .arg(rounds)
                                   .arg(c.password, base, c.command, expect);
        p->start("/bin/sh", {"-c", script});
        procs.push_back(std::move(p));
    }
    // This process is one more copy while the others write: it builds the notice board and
    // books labour lines on the work order, each through the screens' own rules.
    const QString fitter = scalar(db, "SELECT emp_name FROM employee ORDER BY emp_name").toString();
    TableCursor wolabour(db, "wolabour", "woid");
    TableCursor employee(db, "employee", "indexname");
    wolabour.open();
    employee.open();
    int labourLines = 0, boards = 0;
    QStringList ownFailures;
    auto othersRunning = [&] {
        bool running = false;
        for (const auto &p : procs)   // a process's end is noticed only when it is waited for
            running = !p->waitForFinished(0) && p->state() != QProcess::NotRunning ? true : running;
        return running;
    };
    do {
        try {
            if (!noticeBoardLines(db).isEmpty())
                ++boards;
            wolabour.insert();
            wolabour.field("woid").setAsInteger(wo);
            wolabour.field("lab_name").setAsString(fitter);
            wolabour.field("sthrs").setAsString("2");
            wolabour.post();
            copyEmployeeRates(wolabour, employee);
            setLabourTotal(wolabour);
            ++labourLines;
        } catch (const Error &e) {
            ownFailures << e.text();
            if (wolabour.state() != TableCursor::State::Browse)
                wolabour.cancel();
        }
        QThread::msleep(20);
    } while (othersRunning());
    EXPECT_TRUE(ownFailures.isEmpty()) << ownFailures.join('\n').toStdString();
    EXPECT_GT(boards, 0);

    int adjusted = 0, charged = 0, refused = 0, issued = 0;
    for (size_t i = 0; i < procs.size(); ++i) {
        ASSERT_TRUE(procs[i]->state() == QProcess::NotRunning || procs[i]->waitForFinished(240000));
        const QString out = QString::fromUtf8(procs[i]->readAllStandardOutput());
        EXPECT_FALSE(out.contains("FAIL")) << copies[int(i)].kind.toStdString() << ": " << out.toStdString();
        EXPECT_FALSE(out.contains("locked", Qt::CaseInsensitive)) << out.toStdString();
        const int ok = out.count(QLatin1String("OK\n"));
        EXPECT_EQ(ok, rounds) << copies[int(i)].kind.toStdString() << ": " << out.toStdString();
        if (copies[int(i)].kind == "adjust")
            adjusted += ok;
        else if (copies[int(i)].kind == "charge")
            charged += ok;
        else if (copies[int(i)].kind == "batch")
            charged += ok * picksPerRun;
        else if (copies[int(i)].kind == "refused")
            refused += ok;
        else
            for (const QString &line : out.split('\n'))
                if (line.startsWith("ISSUED "))
                    issued += line.mid(7).toInt();
    }
    int bumped = 0;
    for (const auto &p : bumpers) {
        ASSERT_TRUE(p->waitForFinished(240000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        if (p->exitCode() == 0)
            bumped += rounds * 3;
    }
    // Every labour line booked is there, each with its rates and total.
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM wolabour WHERE woid = ? AND totallabour > 0", {wo}).toInt(), labourLines);
    EXPECT_GT(labourLines, 0);
    if (bumpedItem == "1001") {
        EXPECT_EQ(onHand(), start + 3 * adjusted - charged + bumped);
    } else {
        EXPECT_EQ(onHand(), start + 3 * adjusted - charged);
        EXPECT_EQ(onHandOf(bumpedItem), bumpedStart + bumped);
    }
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM woparts WHERE woid = ?", {wo}).toInt(), charged);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM exception WHERE excep_where LIKE 'Stock Adjustment(On hand)%'").toInt(),
              adjusted);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM exception").toInt(), auditBefore + adjusted + refused);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM pmissue").toInt(), pmBefore + issued);
    if (!onServer()) {
        EXPECT_EQ(scalar(db, "PRAGMA integrity_check").toString(), "ok");
    }
    std::printf("%s: %d adjustments, %d charges, %d refusals, %d PMs issued, %d edits of one row, "
                "%d labour lines, %d notice boards; nothing lost\n",
                qPrintable(tamsel::test::backendName(GetParam())), adjusted, charged, refused, issued, bumped, labourLines, boards);
}

TEST(KilledCopies, EveryAcknowledgedWriteSurvivesAKillMidWrite)
{
    ASSERT_TRUE(QFileInfo::exists(cliPath()));
    tamsel::test::TempDb t;
    fillDemoPlant(*t.db, QDate::currentDate());
    auto onHand = [&] {
        return scalar(*t.db, "SELECT inv_onHand FROM inventory WHERE inv_number = '1001'").toLongLong();
    };
    auto audits = [&] {
        return scalar(*t.db, "SELECT COUNT(*) FROM exception WHERE excep_where LIKE 'Stock Adjustment(On hand)%'")
            .toLongLong();
    };
    const qint64 start = onHand(), auditStart = audits();
    const QString ini = t.file("tamsel.INI");
    const int kills = qEnvironmentVariableIntValue("TAMSEL_KILLS") > 0 ? qEnvironmentVariableIntValue("TAMSEL_KILLS")
                                                                         : 200;
    qint64 acknowledged = 0, killed = 0;
    QRandomGenerator random(20261214);
    // How long one adjustment takes here, start to end: the kills fall anywhere in it.
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 3; ++i) {
        QProcess p;
        p.start(cliPath(), {"--database", t.path, "--settings", ini, "adjust", "--item", "1001", "--figure", "on-hand",
                            "--amount", "1", "--user", "STORES"});
        p.write("STORES2026\n");
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        ++acknowledged;
    }
    const int whole = qMax(30, int(clock.elapsed() / 3));
    for (int i = 0; i < kills; ++i) {
        QProcess p;
        p.start(cliPath(), {"--database", t.path, "--settings", ini, "adjust", "--item", "1001", "--figure", "on-hand",
                            "--amount", "1", "--user", "STORES"});
        ASSERT_TRUE(p.waitForStarted());
        p.write("STORES2026\n");
        p.closeWriteChannel();
        // Somewhere between start-up and a little after the usual end of the write.
        if (!p.waitForFinished(int(random.bounded(whole / 3, whole * 5 / 4)))) {
            ::kill(pid_t(p.processId()), SIGKILL);
            p.waitForFinished();
            ++killed;
        } else if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) {
            ++acknowledged;
        } else {
            FAIL() << "a copy failed: " << p.readAllStandardError().toStdString();
        }
        // Whole after every kill: each write kept or gone with its audit row, nothing acknowledged lost.
        const qint64 added = onHand() - start;
        ASSERT_GE(added, acknowledged);
        ASSERT_LE(added, acknowledged + killed);
        ASSERT_EQ(audits() - auditStart, added);
        if (i % 20 == 19) {
            ASSERT_EQ(scalar(*t.db, "PRAGMA integrity_check").toString(), "ok");
        }
    }
    EXPECT_GT(killed, 0);
    EXPECT_GT(acknowledged, 0);
    EXPECT_EQ(scalar(*t.db, "PRAGMA integrity_check").toString(), "ok");
    std::printf("kills %lld, acknowledged %lld, kept %lld\n", killed, acknowledged, onHand() - start);
}

// Eight copies at once, each ordering an item by hand, receiving parts of its order (and the
// same receipt again, as a script does after a lost answer), charging the item to a work
// order and cancelling or finishing the order: the stock and the on-order figure add up
// exactly, one audit row and one receipt row per receipt, nothing doubled by the retries.
TEST_P(ManyCopies, EightCopiesOrderingReceivingAndChargingKeepStockExact)
{
    ASSERT_TRUE(QFileInfo::exists(cliPath()));
    Database &db = *t().db;
    fillDemoPlant(db, QDate::currentDate());
    db.write([&] { db.exec("INSERT INTO workorder (equipid, task, Closed) VALUES (1, 'PURCHASE STRESS', 0)"); });
    const qint64 wo = scalar(db, "SELECT MAX(woid) FROM workorder").toLongLong();
    auto figure = [&](const char *field) {
        return scalar(db, QString("SELECT COALESCE(%1, 0) FROM inventory WHERE inv_number = '1002'").arg(field)).toLongLong();
    };
    const qint64 onHandStart = figure("inv_onHand"), onOrderStart = figure("inv_onorder");
    const QString ini = t().file("tamsel.INI");
    const QString cli = shellQuote(cliPath()) + " --database " + shellQuote(t().path) + " --settings " + shellQuote(ini);
    // Six operations a round, each a run of the command line: 4 rounds here (24 for each copy);
    // scripts/stress.sh runs 9 (54 for each copy, about four minutes on the 2-core machine).
    const int rounds = qEnvironmentVariableIntValue("TAMSEL_PURCHASE_ROUNDS") > 0
                           ? qEnvironmentVariableIntValue("TAMSEL_PURCHASE_ROUNDS")
                           : 4;
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int copy = 0; copy < 8; ++copy) {
        // Each line of the script's output is one operation the tool reported done (a word and
        // its units), or FAIL with what it said.
        const QString script =
            QString("S='echo STORES2026'; P='echo PLAN2026'; C() { %1 \"$@\"; }; "
                    "for i in $(seq %2); do "
                    "out=$($S | C order --supplier 'NORTHERN BEARINGS' --item 1002 --units 4 --user STORES 2>&1) "
                    "|| { echo \"FAIL order $out\"; continue; }; echo ORDERED 4; "
                    "po=$(printf '%s\\n' \"$out\" | sed -n 's/^PO \\([0-9]*\\) .*/\\1/p'); k=c%3r$i; "
                    "R() { C receive --po $po --item 1002 --user STORES \"$@\"; }; "
                    "out=$($S | R --units 1 --receipt $k-a 2>&1) && echo RECEIVED 1 || echo \"FAIL receive $out\"; "
                    "out=$($S | R --units 1 --receipt $k-a 2>&1) && echo RETRIED || echo \"FAIL retry $out\"; "
                    "out=$($S | R --units 2 --receipt $k-b 2>&1) && echo RECEIVED 2 || echo \"FAIL receive $out\"; "
                    "out=$($P | C charge --wo %4 --item 1002 --units 1 --user PLANNER 2>&1) && echo CHARGED 1 "
                    "|| echo \"FAIL charge $out\"; "
                    "if [ $((i % 2)) -eq 1 ]; then "
                    "out=$($S | C order --cancel $po --user STORES 2>&1) && echo CANCELLED 1 || echo \"FAIL cancel $out\"; "
                    "else out=$($S | R --units 1 --receipt $k-c 2>&1) && echo RECEIVED 1 || echo \"FAIL receive $out\"; fi; "
                    "done")
                // One pass: a server's address holds %-escapes that a later arg() would take for its own.
                .arg(cli, QString::number(rounds), QString::number(copy), QString::number(wo));
        auto p = std::make_unique<QProcess>();
        p->start("/bin/sh", {"-c", script});
        procs.push_back(std::move(p));
    }
    qint64 ordered = 0, received = 0, receipts = 0, charged = 0, cancelled = 0, retried = 0, operations = 0;
    for (auto &p : procs) {
        ASSERT_TRUE(p->waitForFinished(600000));
        const QString out = QString::fromUtf8(p->readAllStandardOutput());
        EXPECT_FALSE(out.contains("FAIL")) << out.toStdString();
        for (const QString &line : out.split('\n', Qt::SkipEmptyParts)) {
            ++operations;
            const qint64 units = line.section(' ', 1, 1).toLongLong();
            if (line.startsWith("ORDERED "))
                ordered += units;
            else if (line.startsWith("RECEIVED ")) {
                received += units;
                ++receipts;
            } else if (line.startsWith("CHARGED "))
                charged += units;
            else if (line.startsWith("CANCELLED "))
                cancelled += units;
            else if (line == "RETRIED")
                ++retried;
        }
    }
    EXPECT_EQ(operations, 8 * rounds * 6);
    EXPECT_EQ(figure("inv_onHand"), onHandStart + received - charged);
    EXPECT_EQ(figure("inv_onorder"), onOrderStart + ordered - received - cancelled);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM poreceipt").toLongLong(), receipts);
    EXPECT_EQ(scalar(db, "SELECT COALESCE(SUM(rc_units), 0) FROM poreceipt").toLongLong(), received);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM exception WHERE excep_where LIKE 'Stock Receipt(%'").toLongLong(), receipts);
    EXPECT_EQ(scalar(db, "SELECT COALESCE(SUM(pl_received), 0) FROM poline").toLongLong(), received);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM woparts WHERE woid = ?", {wo}).toLongLong(), charged);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM purchorder WHERE po_status = 'cancelled'").toLongLong(), cancelled);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM purchorder WHERE po_status = 'received'").toLongLong(),
              8 * rounds - cancelled);
    if (!onServer()) {
        EXPECT_EQ(scalar(db, "PRAGMA integrity_check").toString(), "ok");
    }
    std::printf("%s: %lld units ordered, %lld received in %lld receipts (%lld retries counted once), %lld charged, "
                "%lld cancelled; stock exact\n",
                qPrintable(tamsel::test::backendName(GetParam())), ordered, received, receipts, retried, charged,
                cancelled);
}
