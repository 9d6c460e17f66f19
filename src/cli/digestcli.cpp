// `tamsel-cli digest [--for DATE] [--out FILE] [--mail ADDRESS ...] [--from ADDRESS]
// [--sendmail PROGRAM] --user NAME`: the daily digest (app/digest.h) for a day, printed as
// text, written to a file (.txt text, .html HTML, .eml the whole message) and/or mailed
// through the system's sendmail program.  The user needs the right to Reports (status 3).
#include "app/access.h"
#include "cli/clicommand.h"
#include "app/digest.h"
#include "app/filesafety.h"
#include "app/helpers.h"
#include <QTextStream>

namespace tamsel {

namespace {

// Checks every option before the database is opened, then logs in with the Reports right. It
// builds the digest once and sends it to a file, to mail, or both; it prints to standard output
// only when neither is asked for.
int runDigest(const CliArgs &a, CliContext &c)
{
    // Without --for an invalid QDate goes to buildDigest, which the help text describes as today.
    const QDate day = a.has(QStringLiteral("--for")) ? cliDate(QStringLiteral("--for"), a.value(QStringLiteral("--for")))
                                                     : QDate();
    // --for given but not a usable date is refused.
    if (a.has(QStringLiteral("--for")) && !day.isValid())
        throw CliError{QStringLiteral("--for must be a date")};
    const QString out = a.value(QStringLiteral("--out"));
    // The kind is the text after the last '.', lowercased: "Day.HTML" gives "html". A name with no
    // dot yields the whole name, which then fails the check below.
    const QString kind = out.section(QLatin1Char('.'), -1).toLower();
    if (a.has(QStringLiteral("--out")) && kind != QLatin1String("txt") && kind != QLatin1String("html") &&
        kind != QLatin1String("htm") && kind != QLatin1String("eml"))
        throw CliError{QStringLiteral("--out must name a .txt, .html or .eml file")};
    const QStringList to = a.all(QStringLiteral("--mail"));
    // Each address must be non-blank, must not start with '-' and must hold no newline.
    for (const QString &address : to)
        if (address.trimmed().isEmpty() || address.startsWith(QLatin1Char('-')) || address.contains(QLatin1Char('\n')))
            throw CliError{QStringLiteral("--mail must name a mail address (a user, or user@host)")};
    if ((a.has(QStringLiteral("--from")) || a.has(QStringLiteral("--sendmail"))) && to.isEmpty())
        throw CliError{QStringLiteral("--from and --sendmail go with --mail")};
    const QString user = a.value(QStringLiteral("--user"));
    if (user.trimmed().isEmpty())
        throw CliError{QStringLiteral("--user must name the user who reads the digest")};

    auto db = c.openDatabase();
    // Login comes before the output path check, so a refused user gets CliRefused first.
    if (!commandLineLogin(*db, user, c.readSecret(QStringLiteral("Password: ")), "Reports1Click", c.err))
        return CliRefused;
    if (!out.isEmpty())
        requireOutputPath(QStringLiteral("--out"), out);

    const Digest digest = buildDigest(*db, day);
    if (!out.isEmpty()) {
        // .eml writes the whole message with the recipients and the sender. .txt writes the text,
        // and .html or .htm writes the HTML.
        const QByteArray bytes = kind == QLatin1String("eml")   ? digestMessage(digest, to, a.value(QStringLiteral("--from")))
                                 : kind == QLatin1String("txt") ? digestText(digest).toUtf8()
                                                                : digestHtml(digest).toUtf8();
        writeWholeFile(out, bytes);
    }
    if (!to.isEmpty()) {
        // The message is built again for sending, so a file and mail can both be produced in one
        // run.
        sendMail(digestMessage(digest, to, a.value(QStringLiteral("--from"))), to, a.value(QStringLiteral("--sendmail")));
        // The confirmation goes to the error stream and names the --sendmail program, or
        // defaultSendmail() without it.
        c.err << "The digest was handed to " << (a.has(QStringLiteral("--sendmail")) ? a.value(QStringLiteral("--sendmail"))
                                                                                     : defaultSendmail())
              << " for " << to.join(QStringLiteral(", ")) << ".\n";
    }
    // Text is printed only when the digest was neither written to a file nor mailed.
    if (out.isEmpty() && to.isEmpty())
        c.out << digestText(digest) << "\n";
    return CliDone;
}

} // namespace

CliCommand digestCommand()
{
    using P = CliPresence;
    return {.name = "digest",
            .text = "The daily digest: the PM's issued for the day, the overdue PM's, the meter PM's expected within a "
                    "week, the alarms due, the open work orders by age, the stores items below their minimum and the "
                    "refused accesses since the day before; printed as text, written to a file and/or mailed as one "
                    "message with a text and an HTML part through the system's sendmail program (no mail password is "
                    "kept). " + cliPasswordNote() + " Status 3 when the user may not read reports.",
            .options = {{"--for DATE", "the day (YYYY-MM-DD or MM/DD/YYYY; today without it)", P::Optional},
                        {"--out FILE.txt|FILE.html|FILE.eml", "write the text, the HTML or the whole message", P::Optional},
                        {"--mail ADDRESS", "mail it to this address (again for more)", P::Repeated},
                        {"--from ADDRESS", "the sender shown (the system's own without it)", P::Optional},
                        {"--sendmail PROGRAM", "the sendmail-compatible program (/usr/sbin/sendmail without it)",
                         P::Optional},
                        {"--user NAME", "the user who reads the digest"}},
            .statuses = {{CliRefused, "the user may not read reports"}},
            .run = runDigest};
}

} // namespace tamsel
