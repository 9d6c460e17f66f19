#pragma once
// The web page's HTML: small pages that work in a phone's browser without any script (plain
// HTML and CSS, a viewport for small screens).  Every value shown is escaped here; nothing
// but these texts goes out, so no page shows SQL, a file path or a stack.

#include "equipment/workorders.h"
#include "equipment/workrequests.h"
#include <QByteArray>
#include <QString>
#include <vector>

namespace tamsel::web {

// A text made safe to stand in HTML, also inside an attribute's quotes.
QString escaped(const QString &text);

// A whole page: its title and its body (already HTML).
QByteArray page(const QString &title, const QString &bodyHtml);

// The start page: what the server offers.
QByteArray homePage();

// The work-request form for a machine; `message` (a refusal) above the fields, the texts typed
// put back into them.
QByteArray requestFormPage(const MachinePlace &machine, const QString &csrf, const WorkRequestEntry &typed = {},
                           const QString &message = QString());
// The request was stored.
QByteArray requestSentPage(const MachinePlace &machine, const WorkRequestEntry &stored);

QByteArray loginPage(const QString &csrf, const QString &userTyped = QString(), const QString &message = QString());
// A tradesman's open work orders, read only, and the button that logs out.
QByteArray myWorkPage(const QString &employee, const std::vector<TradesmanWorkOrder> &orders, const QString &csrf);

// A page for a status that is no answer to a form: 404, 403, 405, 413, 429, 500 ...
QByteArray statusPage(int status, const QString &text);

} // namespace tamsel::web
