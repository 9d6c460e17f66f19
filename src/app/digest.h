#pragma once
// The daily digest a plant mails itself: the day's issued PMs, the overdue PMs, the meter PMs
// expected within a week, the alarms due, the open work orders by age, the stores items below
// their minimum and the refused accesses since the day before.  One message with a plain-text
// and an HTML part, handed to the system's `sendmail` program (as cron and logwatch mail), so
// the program never keeps a mail password of its own.  `tamsel-cli digest` runs it.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace tamsel {

class Database;

struct DigestSection {
    QString title;
    QStringList columns;
    std::vector<QStringList> rows;
};

struct Digest {
    QDate day;
    QString company;
    std::vector<DigestSection> sections;
    QString subject() const;   // "Tamsel digest for 03/20/2026 - NORTHERN PULP"
};

// The digest for a day (the clock's today for an invalid day).
Digest buildDigest(Database &db, const QDate &day);

QString digestText(const Digest &digest);
QString digestHtml(const Digest &digest);   // every value escaped

// The whole message: headers (To, Subject, Date, From when given) and a multipart/alternative
// body, the text part first, both UTF-8.
QByteArray digestMessage(const Digest &digest, const QStringList &to, const QString &from = QString());

// Hands a message to a sendmail-compatible program (`PROGRAM -oi -- ADDRESS...`, the message on
// its standard input).  TamselError with what the program said when it cannot be run or fails.
void sendMail(const QByteArray &message, const QStringList &to, const QString &sendmail = QString());
// The sendmail program used when none is named: /usr/sbin/sendmail.
QString defaultSendmail();

} // namespace tamsel
