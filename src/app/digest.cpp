/*
 * Builds one day's digest from six database queries and one meter outlook, each filling a titled
 * section of text rows, then renders that Digest as plain text or HTML and wraps both forms in one
 * multipart/alternative mail. buildDigest runs first. digestText, digestHtml and digestMessage
 * only read its sections, in the order they were pushed. sendMail pipes the finished bytes to a
 * sendmail-compatible program and turns a start failure, a timeout or a non-zero exit into
 * TamselError. Query parameters are ISO date texts, while dates shown in rows go through the
 * program-wide date style.
 */
#include "app/digest.h"
#include "app/helpers.h"
#include "data/database.h"
#include "equipment/meters.h"
#include "equipment/pmissue.h"
#include <QDateTime>
#include <QLocale>
#include <QProcess>
#include <QRandomGenerator>

namespace tamsel {

namespace {

// Query parameters are bound as yyyy-MM-dd texts and compared with the stored date columns as
// text.
QString iso(const QDate &d) { return d.toString(Qt::ISODate); }

// Singular only for exactly 1, so 0 reads "0 days" and a negative count such as -3 reads "-3
// days".
QString days(qint64 n) { return n == 1 ? QStringLiteral("1 day") : QStringLiteral("%1 days").arg(n); }

// An open row: its flag not set (no value counts as not set).
QString openFlag(const Database &db, const char *flag)
{
    // The column name goes through the database's quoting so it reaches the SQL as an identifier
    // whatever its case, and the quoted name appears twice through the repeated %1.
    const QString c = db.quoted(QLatin1String(flag));
    return QStringLiteral("(%1 IS NULL OR %1 = 0)").arg(c);
}

// A header's text in RFC 2047 form when it is not plain ASCII.
QByteArray headerText(const QString &text)
{
    // Any character outside 32..126, a tab or newline included, sends the whole text to the
    // encoded form; "Plant A" stays plain bytes, while a name with an umlaut is written as base64
    // UTF-8 between =?UTF-8?B? and ?=.
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() >= 32 && c.unicode() < 127;
    return ascii ? text.toLatin1() : "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

} // namespace

QString Digest::subject() const
{
    QString s = QStringLiteral("Tamsel digest for %1").arg(DateTextFromDate(day));
    if (!company.isEmpty())
        s += QStringLiteral(" - ") + company;
    return s;
}

Digest buildDigest(Database &db, const QDate &forDay)
{
    Digest d;
    // An invalid day, such as a default QDate, falls back to the date of now(), which setClock can
    // replace.
    d.day = forDay.isValid() ? forDay : now().date();
    const QDate day = d.day;
    // Keeps the first row whose trimmed name is not empty; with no company row the subject has no
    // company part.
    db.select(QStringLiteral("SELECT company_name FROM company"), {}, [&](const Database::Row &r) {
        if (d.company.isEmpty())
            d.company = r.text(0).trimmed();
    });

    DigestSection issued{QStringLiteral("PM's issued for the day"), {"PM", "Machine", "PM Name", "Trade"}, {}};
    // Only PMs whose due day equals the digest day, ordered by issue id so the PM column rises.
    db.select(QStringLiteral("SELECT pmissid, codedesc, pmname, category FROM pmissue WHERE dueday = ? ORDER BY pmissid"),
              {iso(day)}, [&](const Database::Row &r) {
                  issued.rows.push_back({QString::number(r.integer(0)), r.text(1).trimmed(), r.text(2).trimmed(),
                                         r.text(3).trimmed()});
              });
    d.sections.push_back(std::move(issued));

    DigestSection overdue{QStringLiteral("Overdue PM's"), {"PM", "Due", "Late", "Machine", "PM Name"}, {}};
    // overduePms supplies each row's id, due day, lateness and names; the lateness is shown
    // through days(), e.g. 3 becomes "3 days".
    for (const OverduePm &pm : overduePms(db, day))
        overdue.rows.push_back({QString::number(pm.id), DateTextFromDate(pm.dueDay), days(pm.daysLate), pm.codeDesc,
                                pm.pmName});
    d.sections.push_back(std::move(overdue));

    DigestSection meters{QStringLiteral("Meter PM's expected within a week"), {"Expected", "Machine", "PM Name", "Meter"}, {}};
    // The outlook is asked as of the day's last second. Only outlooks with a valid expected date
    // no later than seven days on are kept, the seventh day included.
    for (const MeterPmOutlook &o : meterPmOutlooks(db, QDateTime(day, QTime(23, 59, 59))))
        if (o.expected.isValid() && o.expected <= day.addDays(7))
            meters.rows.push_back({DateTextFromDate(o.expected), o.equipCode, o.pmName, meterOutlookText(o)});
    d.sections.push_back(std::move(meters));

    DigestSection alarms{QStringLiteral("Alarms due"), {"Date", "Machine", "Reason"}, {}};
    // Open alarms (completed null or 0) dated on or before the day; alarms with an empty date
    // never show, and the LEFT JOIN keeps an alarm that has no matching equipment row.
    db.select(QStringLiteral("SELECT a.alarmdate, e.equipcode, a.reason FROM alarm a LEFT JOIN equipment e ON e.equipid = "
                             "a.equipid WHERE %1 AND a.alarmdate <= ? AND a.alarmdate <> '' ORDER BY a.alarmdate")
                  .arg(openFlag(db, "completed")),
              {iso(day)}, [&](const Database::Row &r) {
                  // DateTextFromIso passes a stored text that is not in ISO form through
                  // unchanged.
                  alarms.rows.push_back({DateTextFromIso(r.text(0).trimmed()), r.text(1).trimmed(), r.text(2).trimmed()});
              });
    d.sections.push_back(std::move(alarms));

    DigestSection orders{QStringLiteral("Open work orders, the oldest first"), {"Work Order", "Age", "Machine", "Task"}, {}};
    // Every open work order regardless of the digest day; ordering by creation and then id keeps
    // ties in a stable order.
    db.select(QStringLiteral("SELECT woid, created, equipname, task FROM workorder WHERE %1 ORDER BY created, woid")
                  .arg(openFlag(db, "Closed")),
              {}, [&](const Database::Row &r) {
                  // Age counts days from creation to the digest day: created ten days earlier
                  // gives "10 days", an unreadable created text leaves Age empty, and a creation
                  // after the day gives a negative count.
                  const QDate created = QDate::fromString(r.text(1).trimmed(), Qt::ISODate);
                  orders.rows.push_back({QString::number(r.integer(0)),
                                         created.isValid() ? days(created.daysTo(day)) : QString(),
                                         r.text(2).trimmed(), r.text(3).trimmed()});
              });
    d.sections.push_back(std::move(orders));

    DigestSection stores{QStringLiteral("Stores items below their minimum"), {"Item", "Description", "On Hand", "Minimum"}, {}};
    // Items whose on-hand count is below their minimum, both read as integers for display.
    db.select(QStringLiteral("SELECT inv_number, inv_short_desc, %1, inv_min FROM inventory WHERE %1 < inv_min ORDER BY "
                             "inv_number")
                  .arg(db.quoted(QStringLiteral("inv_onHand"))),
              {}, [&](const Database::Row &r) {
                  stores.rows.push_back({r.text(0).trimmed(), r.text(1).trimmed(), QString::number(r.integer(2)),
                                         QString::number(r.integer(3))});
              });
    d.sections.push_back(std::move(stores));

    DigestSection refused{QStringLiteral("Refused accesses since the day before"), {"When", "Who", "Where"}, {}};
    // A window from the start of the day before up to, but not including, the day after, so both
    // the day before and the digest day itself are covered when dates are compared as ISO text.
    db.select(QStringLiteral("SELECT excep_date, excep_thing, excep_where FROM exception WHERE excep_date >= ? AND "
                             "excep_date < ? ORDER BY excep_date"),
              {iso(day.addDays(-1)), iso(day.addDays(1))}, [&](const Database::Row &r) {
                  if (r.text(2).trimmed().startsWith(QLatin1String("Stock Adjustment")))
                      return;   // the stores' audit rows share the table
                  refused.rows.push_back({DateTextFromIso(r.text(0).trimmed()), r.text(1).trimmed(), r.text(2).trimmed()});
              });
    d.sections.push_back(std::move(refused));
    return d;
}

QString digestText(const Digest &digest)
{
    // Layout: subject, a blank line, then for each section "Title: count", each row indented by
    // two spaces with its fields joined by "  |  ", and a blank line. Column headers are not
    // written in the text form.
    QStringList lines;
    lines << digest.subject() << QString();
    for (const DigestSection &s : digest.sections) {
        lines << QStringLiteral("%1: %2").arg(s.title).arg(s.rows.size());
        for (const QStringList &row : s.rows)
            lines << QStringLiteral("  ") + row.join(QStringLiteral("  |  "));
        lines << QString();
    }
    return lines.join(QLatin1Char('\n'));
}

QString digestHtml(const Digest &digest)
{
    // The subject is escaped once and used for both the title and the h1 through the repeated %1.
    QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title></head>\n<body>\n"
                                  "<h1>%1</h1>\n")
                       .arg(digest.subject().toHtmlEscaped());
    for (const DigestSection &s : digest.sections) {
        html += QStringLiteral("<h2>%1: %2</h2>\n").arg(s.title.toHtmlEscaped()).arg(s.rows.size());
        // A section without rows gets only its heading with the count 0 and no table.
        if (s.rows.empty())
            continue;
        html += QStringLiteral("<table border=\"1\" cellpadding=\"3\" cellspacing=\"0\">\n<tr>");
        for (const QString &c : s.columns)
            html += QStringLiteral("<th>%1</th>").arg(c.toHtmlEscaped());
        html += QStringLiteral("</tr>\n");
        for (const QStringList &row : s.rows) {
            html += QStringLiteral("<tr>");
            for (const QString &v : row)
                html += QStringLiteral("<td>%1</td>").arg(v.toHtmlEscaped());
            html += QStringLiteral("</tr>\n");
        }
        html += QStringLiteral("</table>\n");
    }
    return html + QStringLiteral("</body></html>\n");
}

QByteArray digestMessage(const Digest &digest, const QStringList &to, const QString &from)
{
    // A random 64-bit value in hex makes the boundary unlikely to appear in either body; the same
    // boundary opens both parts and closes the message.
    const QByteArray boundary =
        "tamsel-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + "-alternative";
    const auto part = [&](const char *type, const QString &body) {
        QByteArray b = body.toUtf8();
        // All line ends are first folded to \n and then widened to \r\n, so a body with mixed
        // endings ends with CRLF throughout and never with \r\r\n.
        b.replace("\r\n", "\n");
        b.replace("\n", "\r\n");
        return "--" + boundary + "\r\nContent-Type: " + type + "; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" +
               b + "\r\n";
    };
    QByteArray m;
    // From is written only when given; To, Subject and Date are always written.
    if (!from.isEmpty())
        m += "From: " + headerText(from) + "\r\n";
    m += "To: " + headerText(to.join(QStringLiteral(", "))) + "\r\n";
    m += "Subject: " + headerText(digest.subject()) + "\r\n";
    // The C locale keeps the weekday and month names in English whatever the user's locale; the
    // time comes from now(), so a replaced clock sets this header too.
    m += "Date: " + QLocale::c().toString(now(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss t")).toLatin1() + "\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: multipart/alternative; boundary=\"" + boundary + "\"\r\n\r\n";
    // Preamble text, shown only by readers that do not handle multipart bodies.
    m += "This is a message in two forms: plain text and HTML.\r\n\r\n";
    m += part("text/plain", digestText(digest));
    m += part("text/html", digestHtml(digest));
    // The boundary with a trailing "--" ends the multipart body.
    m += "--" + boundary + "--\r\n";
    return m;
}

QString defaultSendmail() { return QStringLiteral("/usr/sbin/sendmail"); }

void sendMail(const QByteArray &message, const QStringList &to, const QString &sendmail)
{
    const QString program = sendmail.isEmpty() ? defaultSendmail() : sendmail;
    QProcess p;
    // -oi keeps a line holding a lone dot from ending the message early, and -- stops an address
    // that begins with a dash from being read as an option.
    p.start(program, QStringList{QStringLiteral("-oi"), QStringLiteral("--")} + to);
    // Ten seconds to start; a program that is missing or cannot run is reported here with Qt's
    // error text.
    if (!p.waitForStarted(10000))
        throw TamselError(QStringLiteral("The mail could not be handed to %1: %2").arg(program, p.errorString()));
    p.write(message);
    // Closing the write channel gives the program end of input; without it the program would keep
    // waiting for more of the message.
    p.closeWriteChannel();
    // Up to two minutes to take the mail; on a timeout the process is killed and given five
    // seconds to end before the error is raised.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished(5000);
        throw TamselError(QStringLiteral("%1 did not finish taking the mail.").arg(program));
    }
    // A crash and a non-zero exit both count as refusal, and the program's standard error, decoded
    // in the local 8-bit encoding, ends the message.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw TamselError(QStringLiteral("%1 refused the mail (status %2): %3")
                              .arg(program)
                              .arg(p.exitCode())
                              .arg(QString::fromLocal8Bit(p.readAllStandardError()).trimmed()));
}

} // namespace tamsel
