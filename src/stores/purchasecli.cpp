// `tamsel-cli reorder`, `order` and `receive`: the reorder list, purchase orders and goods
// received from a script, through the very rules of the Purchase Orders screen.  The commands
// declare themselves as reorderCommand(), orderCommand() and receiveCommand() (listed in
// cli/clicommands.cpp).  The password is the first line of standard input.
#include "app/access.h"
#include "cli/clicommand.h"
#include "app/csvfile.h"
#include "app/session.h"
#include "stores/purchasing.h"
#include "stores/stockadjust.h"
#include <QTextStream>

namespace tamsel {

namespace {

// Reads --user and refuses it when it is blank or only spaces. The refusal names what the user
// does, through what. The value is returned untrimmed.
QString requiredUser(const CliArgs &a, const char *what)
{
    const QString user = a.value(QStringLiteral("--user"));
    if (user.trimmed().isEmpty())
        throw CliError{QStringLiteral("--user must name the user who %1").arg(QLatin1String(what))};
    return user;
}

// Refuses an option that is absent, not a whole number, 0 or less, or above StockFigureMax. For
// example, "--units 0" or "--units 2.5" is refused, and "--units 12" gives 12.
qint64 positiveNumber(const CliArgs &a, const QString &option, const QString &what)
{
    bool ok = false;
    const qint64 n = a.value(option).trimmed().toLongLong(&ok);
    if (!a.has(option) || !ok || n <= 0 || n > StockFigureMax)
        throw CliError{QStringLiteral("%1 must be %2, a whole number above 0").arg(option, what)};
    return n;
}

int runReorder(const CliArgs &a, CliContext &c)
{
    const QString user = requiredUser(a, "asks");
    // The right checked is the inventory screen's, named by the main menu's handler.
    auto db = c.openDatabase();
    // The inventory screen's right, recorded as the main screen's "&Inventory".
    if (!commandLineLogin(*db, user, c.readSecret(QStringLiteral("Password: ")), "Inventory1Click", c.err))
        return CliRefused;
    // The supplier filter is trimmed and set in capitals to match names as kept. An absent
    // --supplier gives reorderList an empty name.
    const std::vector<ReorderItem> items = reorderList(*db, a.value(QStringLiteral("--supplier")).trimmed().toUpper());
    // The CSV has a header, then one record per item. The text cells go through csvGuardedCell,
    // and the reorder cell is blank when no reorder quantity above 0 is set.
    if (a.has(QStringLiteral("--csv"))) {
        QByteArray out;
        appendCsvRecord(out, {"supplier", "item", "description", "onhand", "onorder", "minimum", "reorder", "quantity"});
        for (const ReorderItem &it : items)
            appendCsvRecord(out, {csvGuardedCell(it.supplier), csvGuardedCell(it.number), csvGuardedCell(it.description),
                                  QString::number(it.onHand), QString::number(it.onOrder), QString::number(it.minimum),
                                  it.reorderQty > 0 ? QString::number(it.reorderQty) : QString(),
                                  QString::number(it.quantity)});
        c.out << QString::fromUtf8(out);
        return CliDone;
    }
    // The start value differs from the empty name, so the first item prints its heading even when
    // it names no supplier.
    QString supplier = QStringLiteral("\x01");
    for (const ReorderItem &it : items) {
        // A heading prints whenever the supplier changes from the item before. Items of one
        // supplier share one heading only when they come together in the list.
        if (it.supplier != supplier) {
            supplier = it.supplier;
            c.out << (supplier.isEmpty() ? QStringLiteral("(no supplier)") : supplier) << "\n";
        }
        c.out << "  " << it.number.leftJustified(20) << " " << it.description.leftJustified(40) << " on hand "
              << it.onHand << ", on order " << it.onOrder << ", minimum " << it.minimum << ": order " << it.quantity
              << "\n";
    }
    // Uses "item" for exactly one and "items" for any other count, including 0.
    c.out << items.size() << (items.size() == 1 ? " item" : " items") << " below the reorder point.\n";
    return CliDone;
}

int runOrder(const CliArgs &a, CliContext &c)
{
    const bool fromReorder = a.has(QStringLiteral("--from-reorder"));
    const bool cancel = a.has(QStringLiteral("--cancel"));
    const bool byHand = a.has(QStringLiteral("--item"));
    // Exactly one mode must be given. For example, --item with --cancel adds up to 2 and is
    // refused, and giving none adds up to 0 and is refused.
    if (int(fromReorder) + int(cancel) + int(byHand) != 1)
        throw CliError{QStringLiteral("give one of --from-reorder, --item (with --supplier and --units) or --cancel")};
    qint64 po = 0, units = 0;
    // Stays -1 when --price is absent. That is the price the line carries in that case.
    double price = -1;
    QDate expected;
    // A cancel takes only the purchase order's number. Any ordering option beside it is refused
    // before the database is touched.
    if (cancel) {
        po = positiveNumber(a, QStringLiteral("--cancel"), QStringLiteral("a purchase order's number"));
        for (const char *other : {"--supplier", "--units", "--price", "--expected"})
            if (a.has(QLatin1String(other)))
                throw CliError{QStringLiteral("--cancel takes no %1").arg(QLatin1String(other))};
    }
    if (byHand) {
        if (a.value(QStringLiteral("--supplier")).trimmed().isEmpty())
            throw CliError{QStringLiteral("--supplier must name the supplier the order goes to")};
        units = positiveNumber(a, QStringLiteral("--units"), QStringLiteral("the units ordered"));
        if (a.has(QStringLiteral("--price"))) {
            bool ok = false;
            price = a.value(QStringLiteral("--price")).trimmed().toDouble(&ok);
            // The price is refused when it is not a number, below 0 or above 1e12. For example,
            // 12.50 passes and -3 is refused.
            if (!ok || price < 0 || price > 1e12)
                throw CliError{QStringLiteral("--price must be the unit price, a number such as 12.50")};
        }
        expected = cliDate(QStringLiteral("--expected"), a.value(QStringLiteral("--expected")));
    } else if (fromReorder) {
        for (const char *other : {"--units", "--price", "--expected"})
            if (a.has(QLatin1String(other)))
                throw CliError{QStringLiteral("--from-reorder takes no %1").arg(QLatin1String(other))};
    }
    // All argument checks run before the database opens and the password is read, so a bad command
    // line fails without a prompt.
    const QString user = requiredUser(a, "orders");
    auto db = c.openDatabase();
    if (!commandLineLogin(*db, user, c.readSecret(QStringLiteral("Password: ")), PurchaseOrdersCommand, c.err))
        return CliRefused;
    try {
        if (cancel) {
            cancelPurchaseOrder(*db, po);
            c.out << "PO " << po << " cancelled.\n";
        } else if (byHand) {
            PoLineInput line;
            line.item = a.value(QStringLiteral("--item")).trimmed().toUpper();
            line.units = units;
            line.price = price;
            line.expected = expected;
            const QString supplier = a.value(QStringLiteral("--supplier")).trimmed().toUpper();
            // Written and issued in one unit of work: a failure leaves no order behind.
            db->write([&] {
                // CurrentUserName is the user that commandLineLogin accepted above.
                po = makePurchaseOrder(*db, supplier, {line}, session().CurrentUserName);
                issuePurchaseOrder(*db, po);
            });
            c.out << "PO " << po << " " << supplier << ": 1 line, " << units << " units, issued.\n";
        } else {
            // Each order printed is one supplier's purchase order, with its line and unit counts.
            const ReorderRun run = orderFromReorder(*db, a.value(QStringLiteral("--supplier")).trimmed().toUpper(), session().CurrentUserName);
            for (const OrderedPo &o : run.orders)
                c.out << "PO " << o.po << " " << o.supplier << ": " << o.lines << (o.lines == 1 ? " line, " : " lines, ")
                      << o.units << " units, issued.\n";
            // Items naming no supplier go to the error stream, so a script reading standard output
            // sees only what was ordered.
            if (!run.withoutSupplier.isEmpty())
                c.err << "tamsel-cli: not ordered, no supplier named: " << run.withoutSupplier.join(QStringLiteral(", "))
                      << "\n";
            if (run.orders.empty())
                c.out << "Nothing to order.\n";
        }
    } catch (const PurchaseError &e) {
        throw cliRefusal(e.text());
    }
    return CliDone;
}

int runReceive(const CliArgs &a, CliContext &c)
{
    ReceiptRequest r;
    r.po = positiveNumber(a, QStringLiteral("--po"), QStringLiteral("a purchase order's number"));
    r.item = a.value(QStringLiteral("--item")).trimmed().toUpper();
    if (r.item.isEmpty())
        throw CliError{QStringLiteral("--item must name the stores item received")};
    r.units = positiveNumber(a, QStringLiteral("--units"), QStringLiteral("the units received"));
    r.allowOver = a.has(QStringLiteral("--over"));
    // A given --receipt is trimmed. Without one, newReceiptKey makes a fresh identity, so a retry
    // must pass the printed identity back to be recognised.
    r.key = a.has(QStringLiteral("--receipt")) ? a.value(QStringLiteral("--receipt")).trimmed() : newReceiptKey();
    // The identity must be 1 to 64 characters after trimming. For example, "--receipt ' '" becomes
    // empty and is refused.
    if (r.key.isEmpty() || r.key.size() > 64)
        throw CliError{QStringLiteral("--receipt must be the receipt's identity, 1 to 64 characters")};
    const QString user = requiredUser(a, "receives");
    auto db = c.openDatabase();
    if (!commandLineLogin(*db, user, c.readSecret(QStringLiteral("Password: ")), PurchaseOrdersCommand, c.err))
        return CliRefused;
    // The receipt is recorded under the user who logged in, not the raw --user text.
    r.user = session().CurrentUserName;
    ReceiptResult done;
    try {
        done = receiveUnits(*db, r);
    } catch (const OverReceiptError &e) {
        throw cliRefusal(e.text() + QStringLiteral(" Give --over to receive them all; nothing was changed."));
    } catch (const PurchaseError &e) {
        throw cliRefusal(e.text());
    } catch (const StockRangeError &e) {
        throw cliRefusal(e.text());
    }
    // A repeated identity changes nothing, but the line's present state is still printed below.
    if (done.repeated)
        c.out << "Receipt " << r.key << " was already recorded: nothing changed.\n";
    else
        c.out << "Receipt " << r.key << ": " << r.units << " units of " << r.item << " on PO " << r.po << ".\n";
    // Prints the line's progress: units received of units ordered, the purchase order's status and
    // the item's on-hand figure after the receipt.
    c.out << "PO " << r.po << " line " << done.line << ": " << done.received << " of " << done.ordered
          << " received; PO " << done.status << "; on hand " << done.onHand << ".\n";
    return CliDone;
}

} // namespace

// Declares the reorder command: its help text, options and the refusal status. The text ends with
// the shared password note.
CliCommand reorderCommand()
{
    using P = CliPresence;
    return {.name = "reorder",
            .text = "List the stores items below their reorder point (on hand + on order under the minimum) by "
                    "supplier, with the units to order: back to the minimum, or the reorder quantity when one is "
                    "set (raised to the shortfall when that is larger). " + cliPasswordNote(),
            .options = {{"--supplier NAME", "one supplier's items only (its name as kept, in capitals)", P::Optional},
                        {"--csv", "the list as CSV", P::Optional},
                        {"--user NAME", "the user who asks (the right to Inventory)"}},
            .statuses = {{CliRefused, "the user may not see the inventory"}},
            .run = runReorder};
}

// Declares the order command. The three modes appear as optional options, and runOrder requires
// exactly one of them.
CliCommand orderCommand()
{
    using P = CliPresence;
    return {.name = "order",
            .text = "Make and issue purchase orders: --from-reorder orders what the reorder list asks, one purchase "
                    "order per supplier (items naming no supplier are listed on the error stream, not ordered); "
                    "--supplier with --item and --units orders one item by hand; --cancel takes what a purchase "
                    "order still has on order off again. Each purchase order's number is printed as \"PO N\". "
                    + cliPasswordNote(),
            .options = {{"--from-reorder", "order what the reorder list asks", P::Optional},
                        {"--supplier NAME", "the supplier (with --from-reorder: that supplier's items only)", P::Optional},
                        {"--item NUMBER", "the stores item ordered by hand", P::Optional},
                        {"--units N", "the units ordered", P::Optional},
                        {"--price P", "the unit price (the item's price without it)", P::Optional},
                        {"--expected YYYY-MM-DD", "the day the goods are expected (the lead time without it)", P::Optional},
                        {"--cancel PO", "cancel this purchase order", P::Optional},
                        {"--user NAME", "the user who orders (the rights to Inventory and Purchase Orders)"}},
            .statuses = {{CliRefused, "the user may not order"}},
            .run = runOrder};
}

// Declares the receive command. --po, --item, --units and --user carry no presence, unlike the
// optional --receipt and --over.
CliCommand receiveCommand()
{
    using P = CliPresence;
    return {.name = "receive",
            .text = "Receive units of a purchase order's line: on hand rises, on order falls by what was still to "
                    "come, with an audit row, in one unit of work. More than the line still has to come is refused "
                    "(status 2) without --over. A receipt given the identity of one already recorded (--receipt, "
                    "the same line and units) changes nothing, so a script that lost the answer may run the same "
                    "command again; without --receipt a new identity is made. " + cliPasswordNote(),
            .options = {{"--po N", "the purchase order's number"},
                        {"--item NUMBER", "the stores item of the line"},
                        {"--units N", "the units received"},
                        {"--receipt ID", "the receipt's identity, given again on a retry", P::Optional},
                        {"--over", "receive more than the line still has to come", P::Optional},
                        {"--user NAME", "the user who receives (the rights to Inventory and Purchase Orders)"}},
            .statuses = {{CliRefused, "the user may not receive"}},
            .run = runReceive};
}

} // namespace tamsel
