/*
 * Decides who may open what from the main screen. A command table, built once, maps each handler
 * name to the rights it needs, the screen it opens, an optional selector and the phrase for a
 * refusal. AccessGate tests those rights against the session and, when one is missing, writes a
 * row into table exception and shows the error box. The log-in functions fill the session's user
 * name and rights, which holdsAll and the gate read afterwards, so a log-in must come first. The
 * command-line and in-screen checks use the same table and the same record, so every refusal reads
 * alike.
 */
#include "app/access.h"
#include "app/dialogs.h"
#include "app/helpers.h"
#include "app/passwords.h"
#include "app/settings.h"
#include "data/database.h"
#include "data/tablecursor.h"
#include <QTextStream>

namespace tamsel {

// Every enumerator has its case. The final return only covers a value outside the enumeration,
// such as one cast from an integer, and gives it the same empty title as None.
QString screenTitle(ScreenId id)
{
    switch (id) {
    case ScreenId::None: return QString();
    case ScreenId::Equipment: return QStringLiteral("Equipment");
    case ScreenId::EquipmentTree: return QStringLiteral("Equipment Tree");
    case ScreenId::WorkRequest: return QStringLiteral("Work Request");
    case ScreenId::PickList: return QStringLiteral("Pick List");
    case ScreenId::Company: return QStringLiteral("Company");
    case ScreenId::DailyLog: return QStringLiteral("Daily Log");
    case ScreenId::Employee: return QStringLiteral("Employee");
    case ScreenId::Incident: return QStringLiteral("Incidents");
    case ScreenId::Inventory: return QStringLiteral("Inventory");
    case ScreenId::StockAdjust: return QStringLiteral("Adjust Inventory");
    case ScreenId::Supplier: return QStringLiteral("Supplier");
    case ScreenId::Reports: return QStringLiteral("Reports");
    case ScreenId::Skins: return QStringLiteral("Change Skins");
    case ScreenId::AboutAuthor: return QStringLiteral("About the Author");
    case ScreenId::AboutMaker: return QStringLiteral("About Brankel Software");
    case ScreenId::AboutProgram: return QStringLiteral("About Tamsel");
    case ScreenId::PurchaseOrders: return QStringLiteral("Purchase Orders");
    }
    return QString();
}

namespace {

using R = Right;
using S = ScreenId;

// The handler has already been checked at compile time by Handler. Caption and phrase are Latin-1
// literals, so they must hold no other characters.
CommandDef cmd(Handler handler, const char *caption, std::vector<Right> rights, ScreenId opens,
               int selector, const char *phrase)
{
    CommandDef c;
    c.handler = handler.text();
    c.caption = QString::fromLatin1(caption);
    c.control = c.handler;
    // The control is the handler without its event ("sBitBtn10Click" -> "sBitBtn10"); two
    // button handlers carry a shortened event name.
    for (const char *ev : {"Click", "Cli", "Clic"}) {
        const QString e = QString::fromLatin1(ev);
        // Only the first suffix that matches is removed. For "sBitBtn10Click", "Click" matches and
        // gives "sBitBtn10". For "sBitBtn3Cli", "Click" fails and "Cli" gives "sBitBtn3". For
        // "sBitBtn9Clic", both "Click" and "Cli" fail and "Clic" gives "sBitBtn9".
        if (c.control.endsWith(e)) {
            c.control.chop(e.size());
            break;
        }
    }
    c.rights = std::move(rights);
    c.opens = opens;
    c.selector = selector;
    c.phrase = QString::fromLatin1(phrase);
    return c;
}

std::vector<CommandDef> buildTable()
{
    // An entry with U leaves the session's ScreenSelector as it was. Several entries open the
    // Equipment or Pick List screen with different selector values, which the gate stores before
    // returning the screen.
    const int U = SelectorUnchanged;
    const char *pick = " tried entering Pick List Data.";
    // findCommand returns the first entry with a given handler, so each handler must appear once.
    // An entry with an empty rights list always passes holdsAll. So Change Skins and the three
    // About entries are never refused, and their empty phrase is never written.
    std::vector<CommandDef> t = {
        // the left picture buttons
        cmd("sBitBtn10Click", "Equipment", {R::inassets}, S::Equipment, 0, " tried entering Equipment Data."),
        cmd("sBitBtn11Click", "Equipment Tree", {R::inassets}, S::EquipmentTree, U, " tried entering Equipment Tree Data."),
        cmd("sBitBtn14Click", "Alarms", {R::inassets}, S::Equipment, 1, " tried entering Alarms Data."),
        cmd("sBitBtn15Click", "Equipment Log", {R::inassets}, S::Equipment, 2, " tried entering Equipment Log Data."),
        cmd("sBitBtn16Click", "Parts List", {R::inassets}, S::Equipment, 3, " tried entering Parts List Data."),
        // PM work needs the PM right as well as the equipment right, work orders the work-order right.
        cmd("sBitBtn17Click", "Master PM", {R::inassets, R::inpm}, S::Equipment, 4, " tried entering Master PM Data."),
        cmd("sBitBtn18Click", "Issue PM's", {R::inassets, R::inpm}, S::Equipment, 5, " tried entering Issed PM Data."),
        cmd("sBitBtn19Click", "Work Orders", {R::inassets, R::inworkorders}, S::Equipment, 8, " tried entering Work Order Data."),
        cmd("sBitBtn20Click", "Work Request", {R::inworkreq}, S::WorkRequest, U, " tried entering Work Request Data."),
        // the right picture buttons
        cmd("sBitBtn2Click", "Pick List", {R::inpicklist}, S::PickList, 0, pick),
        cmd("sBitBtn3Cli", "Company", {R::incompany}, S::Company, U, " tried entering Company Data."),
        cmd("sBitBtn4Click", "Daily Log", {R::indaily}, S::DailyLog, U, " tried entering Daily Log."),
        cmd("sBitBtn5Click", "Employee's", {R::inemployee}, S::Employee, U, " tried entering Employee Security Data."),
        cmd("sBitBtn6Click", "Incidents", {R::inincident}, S::Incident, U, " tried entering Safety/Incident/Accident Data."),
        cmd("sBitBtn7Click", "Inventory", {R::ininventory}, S::Inventory, U, " tried entering Inventory."),
        cmd("sBitBtn8Click", "Adjust Inventory", {R::ininventory}, S::StockAdjust, U, " tried entering Inventory."),
        cmd("sBitBtn9Clic", "Supplier", {R::insupplier}, S::Supplier, U, " tried entering Supplier Data."),
        cmd("sBitBtn21Click", "Reports", {R::inreports}, S::Reports, U, " tried entering Reports."),
        // Set Up > Pick List Databases
        cmd("Department1Click", "&Department", {R::inpicklist}, S::PickList, 1, pick),
        cmd("FailureCode1Click", "&Failure Code", {R::inpicklist}, S::PickList, 2, pick),
        cmd("Locations1Click", "&Locations", {R::inpicklist}, S::PickList, 3, pick),
        cmd("PriorityCodes1Click", "&Priority Codes", {R::inpicklist}, S::PickList, 4, pick),
        cmd("StatusCodes1Click", "&Status Codes", {R::inpicklist}, S::PickList, 5, pick),
        cmd("radesPersonCodes1Click", "&Trades Person Codes", {R::inpicklist}, S::PickList, 6, pick),
        cmd("WarrantyTypes1Click", "&Warranty Types", {R::inpicklist}, S::PickList, 7, pick),
        cmd("WorkOrderTypes1Click", "W&ork Order Types", {R::inpicklist}, S::PickList, 8, pick),
        cmd("ChangeSkins1Click", "&Change Skins", {}, S::Skins, U, ""),
        cmd("CompactDatabase1Click", "Compact &Database", {R::inbackup}, S::None, U, " tried compacting the Database."),
        cmd("BackUpDatabase1Click", "&Back Up Database", {R::inbackup}, S::None, U, " tried backing up the Database."),
        // Admin
        cmd("Company1Click", "&Company", {R::incompany}, S::Company, U, " tried entering Company Data."),
        cmd("DailyLog1Click", "&Daily Log", {R::inhiddendb}, S::DailyLog, U, " tried entering Daily Log Data."),
        cmd("Employees1Click", "&Employee's", {R::inemployee}, S::Employee, U, " tried entering Employee Security Data."),
        cmd("Inventory1Click", "&Inventory", {R::ininventory}, S::Inventory, U, " tried entering Inventory."),
        cmd("AdjustInventory1Click", "Ad&just Inventory", {R::ininventory}, S::StockAdjust, U, " tried entering inventory adjustments."),
        cmd("Supplier1Click", "&Supplier", {R::insupplier}, S::Supplier, U, " tried entering Supplier Data."),
        // Purchase orders need the inventory right and the purchase right.
        cmd("PurchaseOrders1Click", "&Purchase Orders", {R::ininventory, R::inpurchase}, S::PurchaseOrders, U,
            " tried entering Purchase Orders."),
        // the menu bar's own commands
        cmd("Equipment1Click", "&Equipment", {R::inassets}, S::Equipment, U, " tried entering Equipment Data."),
        cmd("EquipmentTree1Click", "Equipment &Tree", {R::inassets}, S::EquipmentTree, U, " tried entering Equipment Tree Data."),
        cmd("WorkRequest1Click", "&Work Request", {R::inworkreq}, S::WorkRequest, U, " tried entering Work Request Data."),
        cmd("Reports1Click", "&Reports", {R::inreports}, S::Reports, U, " tried entering Reports."),
        // About
        cmd("Author1Click", "&Author", {}, S::AboutAuthor, U, ""),
        cmd("BrankelSoftware1Click", "&Brankel Software", {}, S::AboutMaker, U, ""),
        cmd("Tamsel1Click", "&Tamsel.", {}, S::AboutProgram, U, ""),
    };
    // The two fields cmd does not take are set here, after construction, by matching the handler
    // name.
    for (auto &c : t) {
        if (c.handler == QLatin1String("sBitBtn2Click")) {
            // Someone who may not touch the pick lists but may print reports gets the reports screen.
            c.fallbackRight = R::inreports;
            c.fallbackOpens = S::Reports;
        }
        // The department entry's refusal record joins the time straight onto the dash, as
        // recordRefusal shows.
        if (c.handler == QLatin1String("Department1Click"))
            c.noBlankBeforeTime = true;
    }
    return t;
}

// An empty list gives true. The loop stops at the first missing right. It reads the session's
// rights as the latest login or logout left them.
bool holdsAll(const std::vector<Right> &rights)
{
    for (Right r : rights)
        if (!session().Rights.has(r))
            return false;
    return true;
}

} // namespace

const std::vector<CommandDef> &commandTable()
{
    // The static is built on the first call only, and C++ makes that initialisation thread-safe.
    // References and pointers into it stay valid for the rest of the program.
    static const std::vector<CommandDef> table = buildTable();
    return table;
}

const CommandDef *findCommand(const QString &handler)
{
    // A linear scan over the table; the first entry whose handler matches exactly is returned.
    for (const auto &c : commandTable())
        if (c.handler == handler)
            return &c;
    return nullptr;
}

const CommandDef &commandOf(Handler handler)
{
    // Each name of CommandHandlers has its entry in the table (the access tests walk them all).
    const CommandDef *c = findCommand(handler.text());
    // This throw is reached only if a name in CommandHandlers has no table entry.
    if (!c)
        throw TamselError(QStringLiteral("Unknown command %1.").arg(handler.text()));
    return *c;
}

// ---------------------------------------------------------------- log-in

namespace {

// The first employee row whose trimmed user name is u and whose password matches p; a row
// whose password is still kept as typed is changed to keep its hash.
std::optional<EmployeeLogin> findEmployeeLogin(Database &db, const QString &u, const QString &p)
{
    TableCursor employees(db, QStringLiteral("employee"));
    employees.open();
    // Set once any row with the name had a hashed password. That hash check has then already cost
    // its time, so the dummy check below is skipped.
    bool hashTried = false;
    for (employees.first(); !employees.eof(); employees.next()) {
        // A row with the right name but a wrong password does not end the scan. A later row with
        // the same name can still match and is then the one used.
        if (employees.field(QStringLiteral("username")).asString().trimmed() != u)
            continue;
        const QString stored = employees.field(QStringLiteral("password")).asString().trimmed();
        bool match;
        if (isPasswordHash(stored)) {
            hashTried = true;
            match = verifyPassword(p, stored);
        } else {
            // A row from before passwords were hashed: compare as kept, then keep the hash.
            match = !stored.isEmpty() && stored == p;
            // On a read-only database the match still succeeds, but the row keeps its password as
            // typed.
            if (match && !db.isReadOnly()) {
                employees.edit();
                employees.field(QStringLiteral("password")).setValue(hashPassword(p));
                employees.post();
            }
        }
        if (!match)
            continue;
        EmployeeLogin found;
        found.name = employees.field(QStringLiteral("emp_name")).asString().trimmed();
        found.trade = employees.field(QStringLiteral("emp_trade")).asString().trimmed();
        // Each right is read from its own boolean column, named by rightFieldName.
        for (Right r : allRights())
            found.rights.set(r, employees.field(rightFieldName(r)).asBool());
        return found;
    }
    // A name no employee has takes as long to refuse as a wrong password, so the time of a
    // refusal does not tell which names exist: the password is checked against a hash of a
    // password nobody has.
    if (!hashTried) {
        static const QString nobody = QStringLiteral(
            "$argon2id$v=19$m=65536,t=2,p=1$4uXsaE/zwdnqiyzlVgn7Uw$DqGxJWBzyc0rE9gZFOoZYNm8RnLTJb2kodXjcSf9QeQ");
        // The result is thrown away; only the time the check takes matters.
        verifyPassword(p, nobody);
    }
    return std::nullopt;
}

} // namespace

bool login(Database &db, const QString &userName, const QString &password, Dialogs &dlg)
{
    const QString u = userName.trimmed();
    const QString p = password.trimmed();

    const MasterAccount master = masterAccount();
    // The master account is checked before the blank test and needs both fields non-empty. The
    // session gets master.name, not the user name typed, and every right without any row being
    // read.
    if (!u.isEmpty() && !p.isEmpty() && u == master.user && verifyPassword(p, master.passwordHash)) {
        session().CurrentUserName = master.name;
        session().Rights.setAll(true);
        return true;
    }
    // The blank message appears only here. A wrong name or password returns false with no box, so
    // callers show their own message.
    if (u.isEmpty() || p.isEmpty()) {
        dlg.message(QStringLiteral("Username or Password cannot be blank!"));
        return false;
    }
    const std::optional<EmployeeLogin> found = findEmployeeLogin(db, u, p);
    if (!found)
        return false;
    session().CurrentUserName = found->name;
    // The rights are replaced whole, so no right from an earlier log-in survives.
    session().Rights = found->rights;
    return true;
}

std::optional<EmployeeLogin> employeeLogin(Database &db, const QString &userName, const QString &password)
{
    const QString u = userName.trimmed();
    const QString p = password.trimmed();
    // A blank name or password is refused at once, without scanning rows and without the dummy
    // timing check.
    if (u.isEmpty() || p.isEmpty())
        return std::nullopt;
    return findEmployeeLogin(db, u, p);
}

void recordRefusedLogin(Database &db, const QString &userName, const QString &where)
{
    // Returns before the session is touched, so a read-only file leaves everything as it was.
    if (db.isReadOnly())
        return;
    CommandDef refusal;
    // For where "X" the phrase is " tried logging in X.". recordRefusal puts "-" and the name in
    // front of it.
    refusal.phrase = QStringLiteral(" tried logging in ") + where + QLatin1Char('.');
    const QString keep = session().CurrentUserName;
    // The record names who tried, not the user the process runs as.
    session().CurrentUserName = userName.trimmed().left(40);
    // The session's user name is swapped for the typed one only while the record is written. It is
    // restored on both the normal and the throwing path, so the caller's session never changes.
    try {
        AccessGate(db).recordRefusal(refusal);
    } catch (...) {
        session().CurrentUserName = keep;
        throw;
    }
    session().CurrentUserName = keep;
}

// Commands that list rights are refused after this. Commands with an empty rights list still pass.
void logout() { session().Rights.setAll(false); }

// ---------------------------------------------------------------- the gate

AccessGate::AccessGate(Database &db)
    : m_db(db), m_exception(std::make_unique<TableCursor>(db, QStringLiteral("exception"), QStringLiteral("primaryindex")))
{
    // The cursor is opened here, so every AccessGate opens table exception, even one whose run
    // then allows the command.
    m_exception->open();
}

// Defined here, where TableCursor is a complete type, because the unique_ptr member needs that to
// delete it.
AccessGate::~AccessGate() = default;

void AccessGate::recordRefusal(const CommandDef &command)
{
    // With noBlankBeforeTime the text is "Not sufficient rights at -" followed by the time. Every
    // other command has a blank before the time.
    const QString where = command.noBlankBeforeTime ? QStringLiteral("Not sufficient rights at -")
                                                    : QStringLiteral("Not sufficient rights at - ");
    const QString time = TimeText();
    const QDate today = now().date();
    if (m_db.isReadOnly())
        return;   // a read-only file keeps no record; the refusal itself is still shown
    // A cursor left in insert or edit state, for example by an earlier failed post, is cancelled
    // first, so the insert starts from browse.
    if (m_exception->state() != TableCursor::State::Browse)
        m_exception->cancel();
    m_exception->insert();
    try {
        m_exception->field(QStringLiteral("excep_date")).setAsDate(today);
        // For user U and the first Equipment button this writes "-U tried entering Equipment
        // Data.".
        m_exception->field(QStringLiteral("excep_thing")).setAsString(QStringLiteral("-") + session().CurrentUserName + command.phrase);
        m_exception->field(QStringLiteral("excep_where")).setAsString(where + time);
        m_exception->post();
    } catch (...) {
        // The half-written row is dropped before the error goes on, so the cursor is back in
        // browse for the next refusal.
        m_exception->cancel();
        throw;
    }
}

GateResult AccessGate::run(const CommandDef &command, Dialogs &dlg)
{
    // ScreenSelector changes only when the command's rights are all held and the entry gives a
    // selector.
    if (holdsAll(command.rights)) {
        if (command.selector != SelectorUnchanged)
            session().ScreenSelector = command.selector;
        return GateResult{true, command.opens};
    }
    // The fallback is tried only after the main rights fail. It neither sets ScreenSelector nor
    // writes a record. Example: the first right-hand Pick List button without the pick-list right
    // but with the reports right opens Reports.
    if (command.fallbackRight && session().Rights.has(*command.fallbackRight))
        return GateResult{true, command.fallbackOpens};
    // The record is written before the box. If writing throws, the error box is not shown.
    recordRefusal(command);
    dlg.error(QStringLiteral("Insufficient Rights. See your Administrator."));
    // A default GateResult is not allowed and names ScreenId::None.
    return GateResult{};
}

namespace {
// What the log-in would show in a box is written as a line.
class LineDialogs : public Dialogs {
public:
    explicit LineDialogs(QTextStream &err) : m_err(err) {}
    void message(const QString &text) override { m_err << "tamsel-cli: " << text << "\n"; }
    void error(const QString &text) override { m_err << "tamsel-cli: " << text << "\n"; }
    // Nobody can answer a box on the command line, so every question comes back declined: false,
    // no input and no file.
    bool confirm(const QString &) override { return false; }
    std::optional<QString> input(const QString &, const QString &, const QString &) override { return std::nullopt; }
    QString openFile(const QString &, const QString &, const QString &) override { return QString(); }
    QString saveFile(const QString &, const QString &, const QString &) override { return QString(); }

private:
    QTextStream &m_err;
};
} // namespace

bool commandLineLogin(Database &db, const QString &user, const QString &password, Handler handler,
                      QTextStream &err, const std::vector<Right> *rights)
{
    LineDialogs lines(err);
    // The login screen turns every typed letter into a capital: what is typed here is read so.
    if (!login(db, user.toUpper(), password.toUpper(), lines)) {
        // Printed for every failed log-in. A blank name or password has already printed the blank
        // message line before this one.
        err << "tamsel-cli: Invalid Username or Password.\n";
        err.flush();
        return false;
    }
    // A copy of the entry, so the rights override below does not change the shared table.
    CommandDef command = commandOf(handler);
    if (rights)
        command.rights = *rights;
    // A refusal's error line goes through LineDialogs into err, and the refusal is recorded as the
    // main screen records it.
    const bool allowed = AccessGate(db).run(command, lines).allowed;
    err.flush();
    return allowed;
}

void requireCommandRights(Database &db, Handler handler, const std::vector<Right> *rights)
{
    const CommandDef &c = commandOf(handler);
    // Override rights replace the entry's own. The fallback right and the selector play no part
    // here.
    if (holdsAll(rights ? *rights : c.rights))
        return;
    // The record always uses the command's own phrase, even when the rights tested were the
    // override.
    AccessGate(db).recordRefusal(c);
    throw TamselError(QStringLiteral("Insufficient Rights. See your Administrator."));
}

GateResult AccessGate::run(const QString &handler, Dialogs &dlg)
{
    // Unlike Handler, this name is checked only at run time. An unknown one throws instead of
    // coming back refused.
    const CommandDef *c = findCommand(handler);
    if (!c)
        throw TamselError(QStringLiteral("Unknown command %1.").arg(handler));
    return run(*c, dlg);
}

} // namespace tamsel
