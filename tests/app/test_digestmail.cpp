// The daily digest mailed for real: `tamsel-cli digest --mail` hands the message to msmtp (a
// sendmail-compatible client, with a mail settings file of the test's own) which delivers it
// over SMTP to a throwaway mail sink on loopback (aiosmtpd, under Debian's Python); the message
// that arrived is checked: recipients, subject, both parts and the day's contents of a small
// plant.  Without msmtp or aiosmtpd the program ends with status 77, which CTest counts as skipped.
#include <gtest/gtest.h>
#include "app/helpers.h"
#include "app/passwords.h"
#include "app/session.h"
#include "data/database.h"
#include "data/tablecursor.h"
#include "testsupport.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <cstdio>
#include <cstdlib>

using namespace tamsel;
using tamsel::test::addRow;

namespace {

const char *const Python = "/usr/bin/python3";

// Ends the program as skipped (CTest's SKIP_RETURN_CODE): the mail sink cannot be set up here.
[[noreturn]] void skipProgram(const std::string &why)
{
    std::fprintf(stderr, "SKIPPED: %s\n", why.c_str());
    std::fflush(nullptr);
    std::_Exit(77);
}

QString msmtpPath()
{
    for (const char *p : {"/usr/bin/msmtp", "/usr/local/bin/msmtp"})
        if (QFileInfo(QString::fromLatin1(p)).isExecutable())
            return QString::fromLatin1(p);
    return QString();
}

bool hasAiosmtpd()
{
    if (!QFileInfo(QString::fromLatin1(Python)).isExecutable())
        return false;
    QProcess p;
    p.start(QString::fromLatin1(Python), {"-c", "import aiosmtpd.controller"});
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void writeFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
    f.close();
    f.setPermissions(permissions);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The mail sink: each message it takes is written to FOLDER/N.eml, its envelope to N.envelope;
// the port it listens on goes to FOLDER/port once it listens.  It stops when its standard input
// closes.
const char *const SinkScript = R"(import os, socket, sys
from aiosmtpd.controller import Controller

folder = sys.argv[1]

class Sink:
    def __init__(self):
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(folder, str(self.count))
        with open(base + '.envelope', 'w') as f:
            f.write('from ' + envelope.mail_from + '\n')
            for rcpt in envelope.rcpt_tos:
                f.write('to ' + rcpt + '\n')
        with open(base + '.eml', 'wb') as f:
            f.write(envelope.original_content)
        return '250 Message accepted'

probe = socket.socket()
probe.bind(('127.0.0.1', 0))
port = probe.getsockname()[1]
probe.close()
controller = Controller(Sink(), hostname='127.0.0.1', port=port)
controller.start()
with open(os.path.join(folder, 'port.tmp'), 'w') as f:
    f.write(str(port))
os.rename(os.path.join(folder, 'port.tmp'), os.path.join(folder, 'port'))
sys.stdin.read()
controller.stop()
)";

// A plant of one machine with one of each thing the digest tells, and a planner who may read reports.
void fillSmallPlant(Database &db)
{
    TableCursor emp(db, "employee");
    emp.open();
    emp.insert();
    emp.field("emp_name").setAsString("ANNA PLANNER");
    emp.field("username").setAsString("PLANNER");
    emp.field("password").setAsString(hashPassword("PLAN2026"));
    for (Right r : allRights())
        emp.field(rightFieldName(r)).setAsBool(r == Right::inreports);
    emp.post();
    addRow(db, "company", {{"company_name", "NORTHERN PULP & PAPER"}});
    addRow(db, "equipment", {{"equipcode", "P-1"}, {"description", "FEED PUMP"}});
    addRow(db, "pmissue", {{"equipid", "1"}, {"pmname", "GREASE BEARINGS"}, {"codedesc", "P-1 - FEED PUMP"},
                           {"category", "FITTER"}, {"dueday", "03/20/2026"}, {"pmid", "1"}});
    addRow(db, "pmissue", {{"equipid", "1"}, {"pmname", "REPLACE SEALS"}, {"codedesc", "P-1 - FEED PUMP"},
                           {"dueday", "03/13/2026"}, {"pmid", "2"}});
    addRow(db, "alarm", {{"equipid", "1"}, {"alarmdate", "03/19/2026"}, {"reason", "OIL SAMPLE <LAB>"}});
    addRow(db, "workorder", {{"equipid", "1"}, {"task", "LEAK AT GLAND"}, {"created", "03/10/2026"},
                             {"equipname", "FEED PUMP"}});
    addRow(db, "inventory", {{"inv_number", "1001"}, {"inv_short_desc", "BEARING 6204"}, {"inv_onHand", "1"},
                             {"inv_min", "4"}});
}

} // namespace

TEST(DigestMail, TheDigestMailedThroughMsmtpArrivesAtALoopbackSinkWithBothParts)
{
    const QString msmtp = msmtpPath();
    if (msmtp.isEmpty())
        skipProgram("msmtp is not installed");
    if (!hasAiosmtpd())
        skipProgram("/usr/bin/python3 has no aiosmtpd");

    tamsel::test::TempDb t;
    fillSmallPlant(*t.db);
    t.db.reset();   // the command line has the plant to itself

    const QString inbox = t.file("inbox");
    ASSERT_TRUE(QDir().mkpath(inbox));
    const QFileDevice::Permissions mine = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    writeFile(t.file("sink.py"), SinkScript, mine);
    QProcess sink;
    sink.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sink.start(QString::fromLatin1(Python), {t.file("sink.py"), inbox});
    ASSERT_TRUE(sink.waitForStarted(30000));
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(inbox + "/port") && sink.state() == QProcess::Running && waited.elapsed() < 60000)
        QThread::msleep(50);
    const QByteArray port = readAll(inbox + "/port").trimmed();
    ASSERT_FALSE(port.isEmpty()) << "the mail sink did not start";

    // msmtp with settings of the test's own: the sink, no log-in, no TLS, a log to look at.
    const QString rc = t.file("msmtprc"), log = t.file("msmtp.log"), sendmail = t.file("sendmail");
    writeFile(rc,
              "defaults\nauth off\ntls off\ntls_starttls off\nsyslog off\nlogfile " + log.toUtf8() +
                  "\n\naccount sink\nhost 127.0.0.1\nport " + port +
                  "\nfrom tamsel@plant.example\n\naccount default : sink\n",
              mine);
    writeFile(sendmail, "#!/bin/sh\nexec '" + msmtp.toUtf8() + "' -C '" + rc.toUtf8() + "' \"$@\"\n",
              mine | QFileDevice::ExeOwner);

    const tamsel::test::ProgramRun run = tamsel::test::runProgram(
        QStringLiteral(TAMSEL_BIN_DIR "/tamsel-cli"),
        {"--database", t.path, "--settings", t.file("tamsel.INI"), "digest", "--for", "2026-03-20", "--mail",
         "maint@plant.example", "--mail", "boss@plant.example", "--from", "Tamsel <tamsel@plant.example>",
         "--sendmail", sendmail, "--user", "PLANNER"},
        "PLAN2026\n");
    sink.closeWriteChannel();
    EXPECT_TRUE(sink.waitForFinished(30000));
    ASSERT_EQ(run.status, 0) << run.err.toStdString() << readAll(log).toStdString();
    EXPECT_TRUE(run.err.contains("The digest was handed to " + sendmail + " for maint@plant.example, boss@plant.example"))
        << run.err.toStdString();

    // One message arrived, for both recipients.
    EXPECT_EQ(QDir(inbox).entryList({"*.eml"}).size(), 1);
    EXPECT_EQ(readAll(inbox + "/1.envelope"),
              "from tamsel@plant.example\nto maint@plant.example\nto boss@plant.example\n");
    const QByteArray mail = readAll(inbox + "/1.eml");
    ASSERT_FALSE(mail.isEmpty());
    const qsizetype bodyAt = mail.indexOf("\r\n\r\n");
    ASSERT_GT(bodyAt, 0) << mail.toStdString();
    const QByteArray headers = mail.left(bodyAt + 2), body = mail.mid(bodyAt + 4);
    EXPECT_TRUE(headers.contains("\r\nTo: maint@plant.example, boss@plant.example\r\n") ||
                headers.startsWith("To: maint@plant.example, boss@plant.example\r\n"))
        << headers.toStdString();
    EXPECT_TRUE(headers.contains("From: Tamsel <tamsel@plant.example>\r\n")) << headers.toStdString();
    EXPECT_TRUE(headers.contains("Subject: Tamsel digest for 03/20/2026 - NORTHERN PULP & PAPER\r\n"))
        << headers.toStdString();
    EXPECT_TRUE(headers.contains("MIME-Version: 1.0\r\n"));
    EXPECT_TRUE(headers.contains("Content-Type: multipart/alternative; boundary=\"")) << headers.toStdString();

    // Both parts, the text first, each whole between the boundaries.
    const qsizetype b = headers.indexOf("boundary=\"") + 10;
    const QByteArray boundary = "--" + headers.mid(b, headers.indexOf('"', b) - b);
    const QList<QByteArray> parts = body.split('\n');
    QList<QByteArray> sections;
    QByteArray current;
    bool inPart = false;
    for (const QByteArray &line : parts) {
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        if (l == boundary || l == boundary + "--") {
            if (inPart)
                sections << current;
            current.clear();
            inPart = l == boundary;
            continue;
        }
        if (inPart)
            current += l + "\n";
    }
    ASSERT_EQ(sections.size(), 2) << body.toStdString();
    const QByteArray text = sections[0], html = sections[1];
    EXPECT_TRUE(text.startsWith("Content-Type: text/plain; charset=utf-8\n")) << text.toStdString();
    EXPECT_TRUE(html.startsWith("Content-Type: text/html; charset=utf-8\n")) << html.toStdString();

    // The day's contents, in words and in the table of the HTML part.
    for (const char *expected :
         {"Tamsel digest for 03/20/2026 - NORTHERN PULP & PAPER\n", "PM's issued for the day: 1\n",
          "  1  |  P-1 - FEED PUMP  |  GREASE BEARINGS  |  FITTER\n", "Overdue PM's: 1\n",
          "  2  |  03/13/2026  |  7 days  |  P-1 - FEED PUMP  |  REPLACE SEALS\n", "Alarms due: 1\n",
          "  03/19/2026  |  P-1  |  OIL SAMPLE <LAB>\n", "Open work orders, the oldest first: 1\n",
          "  10 days  |  FEED PUMP  |  LEAK AT GLAND\n", "Stores items below their minimum: 1\n",
          "  1001  |  BEARING 6204  |  1  |  4\n", "Refused accesses since the day before: 0\n"})
        EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
    for (const char *expected :
         {"<h1>Tamsel digest for 03/20/2026 - NORTHERN PULP &amp; PAPER</h1>", "<h2>Alarms due: 1</h2>",
          "<td>OIL SAMPLE &lt;LAB&gt;</td>", "<td>GREASE BEARINGS</td>", "<td>REPLACE SEALS</td>",
          "<td>LEAK AT GLAND</td>", "<td>BEARING 6204</td>", "<h2>Refused accesses since the day before: 0</h2>"})
        EXPECT_TRUE(html.contains(expected)) << expected << "\n" << html.toStdString();
    EXPECT_FALSE(html.contains("<LAB>"));
}
