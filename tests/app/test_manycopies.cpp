// Many copies writing one plant at once through the command line's own rules, and copies
// killed mid-write: every write reported done is there, the stock equals its start plus the
// adjustments minus the units charged, one audit row per adjustment, and the file stays whole.
#include <gtest/gtest.h>
#include "app/demoplant.h"
#include "data/database.h"
#include "testsupport.h"
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <csignal>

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
    };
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
    int adjusted = 0, charged = 0, refused = 0, issued = 0;
    for (size_t i = 0; i < procs.size(); ++i) {
        ASSERT_TRUE(procs[i]->waitForFinished(240000));
        const QString out = QString::fromUtf8(procs[i]->readAllStandardOutput());
        EXPECT_FALSE(out.contains("FAIL")) << copies[int(i)].kind.toStdString() << ": " << out.toStdString();
        EXPECT_FALSE(out.contains("locked", Qt::CaseInsensitive)) << out.toStdString();
        const int ok = out.count(QLatin1String("OK\n"));
        EXPECT_EQ(ok, rounds) << copies[int(i)].kind.toStdString() << ": " << out.toStdString();
        if (copies[int(i)].kind == "adjust")
            adjusted += ok;
        else if (copies[int(i)].kind == "charge")
            charged += ok;
        else if (copies[int(i)].kind == "refused")
            refused += ok;
        else
            for (const QString &line : out.split('\n'))
                if (line.startsWith("ISSUED "))
                    issued += line.mid(7).toInt();
    }
    EXPECT_EQ(onHand(), start + 3 * adjusted - charged);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM woparts WHERE woid = ?", {wo}).toInt(), charged);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM exception WHERE excep_where LIKE 'Stock Adjustment(On hand)%'").toInt(),
              adjusted);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM exception").toInt(), auditBefore + adjusted + refused);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM pmissue").toInt(), pmBefore + issued);
    if (!onServer()) {
        EXPECT_EQ(scalar(db, "PRAGMA integrity_check").toString(), "ok");
    }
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
