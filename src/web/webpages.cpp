/*
 * Builds the web server's HTML pages as UTF-8 byte arrays. Every page passes through page(), which
 * wraps a body in one document with a shared inline style. Text from the user or the database is
 * passed through escaped() before it is inserted into a page. Paths built from a machine code are
 * percent-encoded for the URL and then escaped for the attribute. Each POST form carries the CSRF
 * token in a hidden field.
 */
#include "web/webpages.h"
#include <QUrl>

namespace tamsel::web {

namespace {

// Inlined into the head of every page, so a phone needs no second request for a stylesheet.
const char *const Style =
    "body{font-family:sans-serif;margin:0;background:#f4f6f4;color:#111}"
    "main{max-width:36em;margin:0 auto;padding:1em}"
    "h1{font-size:1.4em;margin:.2em 0 .6em}"
    "label{display:block;font-weight:bold;margin:.8em 0 .2em}"
    "input,textarea{width:100%;box-sizing:border-box;font-size:1.1em;padding:.5em;border:1px solid #888;"
    "border-radius:4px}"
    "textarea{min-height:8em}"
    "button{font-size:1.1em;padding:.6em 1.2em;margin-top:1em;border:0;border-radius:4px;background:#3a6ea5;"
    "color:#fff}"
    ".machine{background:#c0dcc0;padding:.6em;border-radius:4px}"
    ".problem{background:#fdd;border:1px solid #c00;padding:.6em;border-radius:4px}"
    ".done{background:#dfd;border:1px solid #070;padding:.6em;border-radius:4px}"
    "table{border-collapse:collapse;width:100%}"
    "td,th{border-bottom:1px solid #bbb;padding:.4em;text-align:left;vertical-align:top}";

// The token is escaped as an attribute value, so its characters cannot end the value early.
QString csrfField(const QString &csrf)
{
    return QStringLiteral("<input type=\"hidden\" name=\"csrf\" value=\"%1\">").arg(escaped(csrf));
}

// An empty message gives an empty string, so a page without a problem shows no red box at all.
QString problemBox(const QString &message)
{
    return message.isEmpty() ? QString()
                             : QStringLiteral("<p class=\"problem\" role=\"alert\">%1</p>").arg(escaped(message));
}

QString machineBox(const MachinePlace &m)
{
    return QStringLiteral("<p class=\"machine\"><b>%1</b><br>%2</p>").arg(escaped(m.code), escaped(m.description));
}

} // namespace

// Replaces the five characters that are special in HTML text and in single- or double-quoted
// attributes. For example, a<b & "c" becomes a&lt;b &amp; &quot;c&quot;. The extra reserve leaves
// room for a few entities before the string grows.
QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&#39;"); break;
        default: out += c;
        }
    }
    return out;
}

// The title is escaped here, but bodyHtml is inserted as given, so callers escape their own
// values. All three values go in through one multi-argument arg() call, so a %1 inside the body is
// not substituted again.
QByteArray page(const QString &title, const QString &bodyHtml)
{
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                          "<title>%1</title><style>%2</style></head>\n<body><main>\n%3\n</main></body></html>\n")
        .arg(escaped(title), QLatin1String(Style), bodyHtml)
        .toUtf8();
}

QByteArray homePage()
{
    return page(QStringLiteral("Tamsel"),
                QStringLiteral("<h1>Tamsel</h1><p>To ask for work on a machine, scan the code on its label, or open "
                               "<code>/request/</code> followed by the machine's code.</p>"
                               "<p><a href=\"/login\">Log in</a> to see your open work orders.</p>"));
}

QByteArray requestFormPage(const MachinePlace &machine, const QString &csrf, const WorkRequestEntry &typed,
                           const QString &message)
{
    // The code is percent-encoded for the path first and escaped for the attribute after. For
    // example, P 1 gives /request/P%201.
    const QString action = QStringLiteral("/request/") + QString::fromLatin1(QUrl::toPercentEncoding(machine.code));
    QString body = QStringLiteral("<h1>Work Request</h1>") + machineBox(machine) + problemBox(message);
    // The form posts back to the same machine's address, so a rejected request returns to this
    // form.
    body += QStringLiteral("<form method=\"post\" action=\"%1\">").arg(escaped(action)) + csrfField(csrf);
    // The typed values are filled back in, so after a refusal the phone keeps what was entered and
    // the message appears above it. The maxlength values limit entry in the browser only.
    body += QStringLiteral("<label for=\"title\">Task Title</label>"
                           "<input id=\"title\" name=\"title\" maxlength=\"40\" required value=\"%1\">"
                           "<label for=\"requestor\">Requestor (your name as the office knows it)</label>"
                           "<input id=\"requestor\" name=\"requestor\" maxlength=\"40\" required "
                           "autocomplete=\"name\" value=\"%2\">"
                           "<label for=\"note\">Full Description</label>"
                           "<textarea id=\"note\" name=\"note\" maxlength=\"8000\">%3</textarea>"
                           "<button type=\"submit\">Send Work Request</button></form>")
                .arg(escaped(typed.title), escaped(typed.requestor), escaped(typed.note));
    // The machine code is raw here because page() escapes the title.
    return page(QStringLiteral("Work Request - ") + machine.code, body);
}

QByteArray requestSentPage(const MachinePlace &machine, const WorkRequestEntry &stored)
{
    // Built like the form's action, so the link opens a fresh form for the same machine.
    const QString again = QStringLiteral("/request/") + QString::fromLatin1(QUrl::toPercentEncoding(machine.code));
    return page(QStringLiteral("Work Request sent"),
                QStringLiteral("<h1>Work Request sent</h1>") + machineBox(machine) +
                    QStringLiteral("<p class=\"done\" id=\"sent\">Thank you. Your request \"%1\" waits for approval.</p>"
                                   "<p><a href=\"%2\">Another request for this machine</a></p>")
                        .arg(escaped(stored.title), escaped(again)));
}

QByteArray loginPage(const QString &csrf, const QString &userTyped, const QString &message)
{
    QString body = QStringLiteral("<h1>Log in</h1>") + problemBox(message);
    body += QStringLiteral("<form method=\"post\" action=\"/login\">") + csrfField(csrf);
    // Only the user name is filled back in. The password field always comes back empty.
    body += QStringLiteral("<label for=\"user\">User Name</label>"
                           "<input id=\"user\" name=\"user\" maxlength=\"40\" required autocomplete=\"username\" "
                           "autocapitalize=\"characters\" value=\"%1\">"
                           "<label for=\"password\">Password</label>"
                           "<input id=\"password\" name=\"password\" type=\"password\" maxlength=\"128\" required "
                           "autocomplete=\"current-password\">"
                           "<button type=\"submit\">Log in</button></form>")
                .arg(escaped(userTyped));
    return page(QStringLiteral("Log in"), body);
}

QByteArray myWorkPage(const QString &employee, const std::vector<TradesmanWorkOrder> &orders, const QString &csrf)
{
    // The employee name shown is escaped like every other value on the page.
    QString body = QStringLiteral("<h1>Open work orders</h1><p>For <b id=\"employee\">%1</b></p>").arg(escaped(employee));
    // With no orders, the table is left out completely and a single paragraph takes its place.
    if (orders.empty()) {
        body += QStringLiteral("<p id=\"none\">No open work orders.</p>");
    } else {
        body += QStringLiteral("<table id=\"orders\"><tr><th>Work Order</th><th>Issued</th><th>Machine</th>"
                               "<th>Task</th><th>Priority</th></tr>");
        for (const TradesmanWorkOrder &o : orders)
            body += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td></tr>")
                        .arg(QString::number(o.woid), escaped(o.created), escaped(o.machine), escaped(o.task),
                             escaped(o.priority));
        body += QStringLiteral("</table>");
    }
    // Logging out is a POST with the token, not a link, so it needs the same token as the other
    // forms.
    body += QStringLiteral("<form method=\"post\" action=\"/logout\">") + csrfField(csrf) +
            QStringLiteral("<button type=\"submit\">Log out</button></form>");
    return page(QStringLiteral("Open work orders"), body);
}

QByteArray statusPage(int status, const QString &text)
{
    // The status number appears in both the title and the heading, and the text is escaped.
    return page(QStringLiteral("Tamsel - %1").arg(status),
                QStringLiteral("<h1>%1</h1><p>%2</p><p><a href=\"/\">Start page</a></p>")
                    .arg(QString::number(status), escaped(text)));
}

} // namespace tamsel::web
