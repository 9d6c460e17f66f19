// The daily digest: what it gathers for a day, the message with its text and HTML parts, and
// `tamsel-cli digest` handing it to a sendmail-compatible program (a stand-in script that keeps
// what it is given), a program that refuses it being a failure.
#include <gtest/gtest.h>
#include "app/demoplant.h"
#include "app/digest.h"
#include "app/helpers.h"
#include "data/database.h"
#include "testsupport.h"
#include <QFile>
#include <QFileInfo>
#include <QProcess>

using namespace tamsel;
using tamsel::test::addRow;
using tamsel::test::scalar;

namespace {

// Titles carry their count after a fixed wording (such as "Alarms due: 1"), so sections are found
// by the start of the title. Returns null when no title matches.
const DigestSection *section(const Digest &d, const QString &titleStart)
{
    for (const DigestSection &s : d.sections)
        if (s.title.startsWith(titleStart))
            return &s;
    return nullptr;
}

// Yields an empty array when the file cannot be opened, so a file that was never written fails the
// comparison instead of stopping the test.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(Digest, TheDaysPmsAlarmsWorkOrdersStoresAndRefusalsInTextAndHtml)
{
    tamsel::test::TempDb t;
    Database &db = *t.db;
    // Pins the current time to 2026-03-20 06:00 so the ages in days come out fixed.
    setClock([] { return QDateTime(QDate(2026, 3, 20), QTime(6, 0)); });
    // The angle brackets check that the HTML part escapes text while the plain part keeps it.
    addRow(db, "company", {{"company_name", "NORTHERN <PULP>"}});
    addRow(db, "equipment", {{"equipcode", "P-1"}, {"description", "PUMP"}});
    // One PM is due on the day; the other was due on 03/13, seven days earlier, which makes it the
    // single overdue row.
    addRow(db, "pmissue", {{"equipid", "1"}, {"pmname", "GREASE"}, {"codedesc", "P-1 - PUMP"}, {"dueday", "03/20/2026"},
                           {"pmid", "1"}});
    addRow(db, "pmissue", {{"equipid", "1"}, {"pmname", "SEALS"}, {"codedesc", "P-1 - PUMP"}, {"dueday", "03/13/2026"},
                           {"pmid", "2"}});
    // The alarm of 03/19 is due; the one of 03/25 is not yet.
    addRow(db, "alarm", {{"equipid", "1"}, {"alarmdate", "03/19/2026"}, {"reason", "OIL SAMPLE"}});
    addRow(db, "alarm", {{"equipid", "1"}, {"alarmdate", "03/25/2026"}, {"reason", "NOT YET"}});
    // The open order created 03/10 is 10 days old; the closed one is left out.
    addRow(db, "workorder", {{"equipid", "1"}, {"task", "LEAK"}, {"created", "03/10/2026"}, {"equipname", "PUMP"}});
    addRow(db, "workorder", {{"equipid", "1"}, {"task", "DONE"}, {"created", "03/01/2026"}, {"Closed", "True"}});
    // Only the item below its minimum (1 on hand against 4) is listed.
    addRow(db, "inventory", {{"inv_number", "1001"}, {"inv_short_desc", "BEARING"}, {"inv_onHand", "1"}, {"inv_min", "4"}});
    addRow(db, "inventory", {{"inv_number", "1002"}, {"inv_short_desc", "SEAL"}, {"inv_onHand", "9"}, {"inv_min", "4"}});
    db.write([&] {
        // Only the 03/19 refusal falls within the day before 03/20, so the Refused section holds
        // one row.
        db.exec("INSERT INTO exception (excep_date, excep_thing, excep_where) VALUES "
                "('2026-03-19 22:10:00', 'FITTER', ' tried entering Inventory.'), "
                "('2026-03-10 09:00:00', 'FITTER', ' tried entering Reports.')");
    });

    const Digest d = buildDigest(db, QDate(2026, 3, 20));
    // The clock is released once the digest is built, since only building it reads the time.
    setClock({});
    ASSERT_NE(section(d, "PM's issued"), nullptr);
    EXPECT_EQ(section(d, "PM's issued")->rows.size(), 1u);
    ASSERT_EQ(section(d, "Overdue")->rows.size(), 1u);
    EXPECT_EQ(section(d, "Overdue")->rows[0][2], "7 days");
    ASSERT_EQ(section(d, "Alarms")->rows.size(), 1u);
    EXPECT_EQ(section(d, "Alarms")->rows[0][2], "OIL SAMPLE");
    ASSERT_EQ(section(d, "Open work orders")->rows.size(), 1u);
    EXPECT_EQ(section(d, "Open work orders")->rows[0][1], "10 days");
    ASSERT_EQ(section(d, "Stores")->rows.size(), 1u);
    EXPECT_EQ(section(d, "Stores")->rows[0][0], "1001");
    ASSERT_EQ(section(d, "Refused")->rows.size(), 1u);
    // The meter section is expected to be present even when it has no rows.
    EXPECT_EQ(section(d, "Meter PM's")->rows.size(), 0u);

    const QString text = digestText(d);
    EXPECT_TRUE(text.startsWith("Tamsel digest for 03/20/2026 - NORTHERN <PULP>\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("Alarms due: 1\n  03/19/2026  |  P-1  |  OIL SAMPLE")) << text.toStdString();
    const QString html = digestHtml(d);
    EXPECT_TRUE(html.contains("NORTHERN &lt;PULP&gt;")) << html.toStdString();
    EXPECT_FALSE(html.contains("<PULP>"));

    const QByteArray m = digestMessage(d, {"maint@example.com"}, "Tamsel <tamsel@example.com>");
    EXPECT_TRUE(m.contains("To: maint@example.com\r\n"));
    EXPECT_TRUE(m.contains("Subject: Tamsel digest for 03/20/2026 - NORTHERN <PULP>\r\n"));
    EXPECT_TRUE(m.contains("Content-Type: multipart/alternative; boundary="));
    const qsizetype plain = m.indexOf("Content-Type: text/plain; charset=utf-8");
    const qsizetype rich = m.indexOf("Content-Type: text/html; charset=utf-8");
    // The text part must come before the HTML part.
    EXPECT_TRUE(plain > 0 && rich > plain);
}

TEST(Digest, TheCommandLineHandsItToSendmailAndAFailingSendmailIsAFailure)
{
    tamsel::test::TempDb t;
    // No `--for` is given to the command line, so the plant is filled for today's date.
    fillDemoPlant(*t.db, QDate::currentDate());
    // Closes the test's connection so the command line process has the database to itself.
    t.db.reset();
    const QString kept = t.file("mail.eml"), args = t.file("args.txt");
    const QString good = t.file("sendmail"), bad = t.file("sendmail-refuses");
    // The first script writes its arguments one per line and the message it reads on standard
    // input to two files. The second reads the message, reports on standard error and exits with
    // status 75.
    for (const auto &[path, body] : {std::pair{good, QString("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\ncat > '%2'\n").arg(args, kept)},
                                     std::pair{bad, QString("#!/bin/sh\ncat >/dev/null\necho 'no route' >&2\nexit 75\n")}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(body.toUtf8());
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // The password for `--user` is read from standard input; closing the write channel ends that
    // input.
    auto run = [&](const QString &sendmail, QString &err) {
        QProcess p;
        p.start(QStringLiteral(TAMSEL_BIN_DIR "/tamsel-cli"),
                {"--database", t.path, "--settings", t.file("tamsel.INI"), "digest", "--mail", "maint@example.com",
                 "--mail", "boss", "--sendmail", sendmail, "--user", "PLANNER"});
        p.write("PLAN2026\n");
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000));
        err = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    };
    QString err;
    EXPECT_EQ(run(good, err), 0) << err.toStdString();
    // Each `--mail` becomes its own argument after "-oi" and "--", which by sendmail convention
    // stop a lone dot from ending the message and any address from being read as an option.
    EXPECT_EQ(readAll(args), "-oi\n--\nmaint@example.com\nboss\n");
    const QByteArray mail = readAll(kept);
    // The header joins all recipients with ", ".
    EXPECT_TRUE(mail.contains("To: maint@example.com, boss\r\n")) << mail.toStdString();
    EXPECT_TRUE(mail.contains("Subject: Tamsel digest for ")) << mail.toStdString();
    EXPECT_TRUE(mail.contains("Open work orders, the oldest first: ")) << mail.toStdString();
    EXPECT_TRUE(mail.contains("<h2>Open work orders, the oldest first: ")) << mail.toStdString();
    // A refusing program makes the command exit with 1 and pass its error text on.
    EXPECT_EQ(run(bad, err), 1);
    EXPECT_TRUE(err.contains("no route")) << err.toStdString();
}
