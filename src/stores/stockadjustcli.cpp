#include "stores/stockadjustcli.h"
#include "app/access.h"
#include "app/dialogs.h"
#include "app/session.h"
#include "data/tablecursor.h"
#include "stores/stockadjust.h"
#include <QTextStream>

namespace tamsel {


int runAdjustCommand(Database &db, const QStringList &args, QTextStream &in, QTextStream &out, QTextStream &err)
{
    auto bad = [&err](const QString &text) {
        err << "tamsel-cli: " << text << "\n"
            << "usage: tamsel-cli adjust --item NUMBER --figure on-hand|on-order|minimum|maximum --amount N "
               "--user NAME   (the password on standard input)\n";
        err.flush();
        return int(AdjustBadRequest);
    };
    QString item, figureName, amountText, user;
    bool hasAmount = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (i + 1 >= args.size())
            return bad(QStringLiteral("%1 needs a value").arg(a));
        const QString v = args[++i];
        if (a == QLatin1String("--item"))
            item = v.trimmed().toUpper();
        else if (a == QLatin1String("--figure"))
            figureName = v;
        else if (a == QLatin1String("--amount")) {
            amountText = v.trimmed();
            hasAmount = true;
        } else if (a == QLatin1String("--user"))
            user = v;
        else
            return bad(QStringLiteral("unknown option %1").arg(a));
    }
    if (item.isEmpty())
        return bad(QStringLiteral("--item must name a stores item"));
    const std::optional<StockFigure> figure = stockFigureFromOption(figureName);
    if (!figure)
        return bad(QStringLiteral("--figure must be on-hand, on-order, minimum or maximum"));
    bool ok = false;
    const qint64 amount = amountText.toLongLong(&ok);
    if (!hasAmount || !ok || amount < StockFigureMin || amount > StockFigureMax)
        return bad(QStringLiteral("--amount must be a whole number from %1 to %2, such as 5 or -3")
                       .arg(StockFigureMin)
                       .arg(StockFigureMax));
    if (user.trimmed().isEmpty())
        return bad(QStringLiteral("--user must name the user who adjusts"));

    // The same gate as the main screen's "Ad&just Inventory".
    if (!commandLineLogin(db, user, in.readLine(), QStringLiteral("AdjustInventory1Click"), err))
        return AdjustRefused;

    TableCursor inventory(db, QStringLiteral("inventory"), QStringLiteral("invnumber"));
    TableCursor exception(db, QStringLiteral("exception"), QStringLiteral("primaryindex"));
    inventory.open();
    exception.open();
    if (!inventory.findKey(item)) {
        err << "tamsel-cli: there is no stores item numbered " << item << "; nothing was changed.\n";
        err.flush();
        return AdjustBadRequest;
    }
    const StockAdjustment done = adjustStock(inventory, exception, *figure, amount, session().CurrentUserName);
    out << item << ": " << stockFigureTexts(*figure).option << " " << done.before << " -> " << done.after << "\n"
        << done.confirmation << "\n";
    return AdjustDone;
}

} // namespace tamsel
