#pragma once
// Who may open what: the log-in, the main screen's commands with the rights they test,
// and the refused-access record written into table `exception` when a right is missing.
// No widgets here: the screens call these and show what they return.

#include "app/session.h"
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class QTextStream;

namespace tamsel {

class Database;
class Dialogs;
class TableCursor;

// The screens the main screen opens.
enum class ScreenId {
    None,
    Equipment, EquipmentTree, WorkRequest,
    PickList, Company, DailyLog, Employee, Incident, Inventory, StockAdjust, Supplier, Reports,
    Skins, AboutAuthor, AboutMaker, AboutProgram,
    PurchaseOrders
};
QString screenTitle(ScreenId id);      // "Equipment", "Pick List" ... for messages

constexpr int SelectorUnchanged = -1;

// One command of the main screen (a picture button or a menu entry).
struct CommandDef {
    QString handler;                   // "sBitBtn10Click", "Department1Click"
    QString caption;                   // "Equipment", "&Department"
    QString control;                   // the button's or menu action's object name
    std::vector<Right> rights;         // all of them must be held; empty: no check
    ScreenId opens = ScreenId::None;
    int selector = SelectorUnchanged;  // the ScreenSelector value, or unchanged
    QString phrase;                    // " tried entering ..." (begins with a blank)
    std::optional<Right> fallbackRight;        // tested when rights are not all held
    ScreenId fallbackOpens = ScreenId::None;   // what the fallback right opens
    bool noBlankBeforeTime = false;    // "Not sufficient rights at -" + time
};

// The handler names of the main screen's commands; two button handlers carry a shortened event.
inline constexpr std::array<std::string_view, 43> CommandHandlers = {
    "sBitBtn10Click", "sBitBtn11Click", "sBitBtn14Click", "sBitBtn15Click", "sBitBtn16Click", "sBitBtn17Click",
    "sBitBtn18Click", "sBitBtn19Click", "sBitBtn20Click", "sBitBtn2Click", "sBitBtn3Cli", "sBitBtn4Click",
    "sBitBtn5Click", "sBitBtn6Click", "sBitBtn7Click", "sBitBtn8Click", "sBitBtn9Clic", "sBitBtn21Click",
    "Department1Click", "FailureCode1Click", "Locations1Click", "PriorityCodes1Click", "StatusCodes1Click",
    "radesPersonCodes1Click", "WarrantyTypes1Click", "WorkOrderTypes1Click", "ChangeSkins1Click",
    "CompactDatabase1Click", "BackUpDatabase1Click", "Company1Click", "DailyLog1Click", "Employees1Click",
    "Inventory1Click", "AdjustInventory1Click", "Supplier1Click", "PurchaseOrders1Click", "Equipment1Click", "EquipmentTree1Click",
    "WorkRequest1Click", "Reports1Click", "Author1Click", "BrankelSoftware1Click", "Tamsel1Click"};

// A command of the main screen named in code, by its handler ("sBitBtn17Click"): a name that
// is none of CommandHandlers does not compile, so a misspelt right check cannot wait for a user
// to find it.
class Handler {
public:
    consteval Handler(const char *name) : m_name(known(name)) {}
    const char *name() const { return m_name; }
    QString text() const { return QString::fromLatin1(m_name); }

private:
    static consteval const char *known(const char *name)
    {
        for (std::string_view h : CommandHandlers)
            if (h == name)
                return name;
        throw "not a command of the main screen";   // stops the compile
    }
    const char *m_name;
};

// Every gated or screen-opening command of the main screen, buttons first.
const std::vector<CommandDef> &commandTable();
const CommandDef *findCommand(const QString &handler);   // nullptr when unknown
const CommandDef &commandOf(Handler handler);

// ---- log-in

// Checks the user name and password (both trimmed).  The master account of the settings
// file logs in with every right; otherwise the first employee row whose trimmed user
// name equals the name and whose password matches.  A blank name or password shows
// "Username or Password cannot be blank!".  On success the session's user and rights are
// set and true comes back; on failure nothing changes.  An employee row whose password
// is still kept as typed is changed to keep its hash instead.
bool login(Database &db, const QString &userName, const QString &password, Dialogs &dlg);

// An employee's own log-in checked as the log-in screen checks it (the same hash check, the
// same time taken for a name nobody has), without touching the session: the web page's
// log-in.  The master account is no employee and is not found here.
struct EmployeeLogin {
    QString name;      // emp_name, trimmed
    QString trade;     // emp_trade, trimmed
    SessionRights rights;
};
std::optional<EmployeeLogin> employeeLogin(Database &db, const QString &userName, const QString &password);

// A refused log-in kept with the refused-access records: "-" + the name typed + " tried
// logging in " + where + ".", and "Not sufficient rights at - " + the time.
void recordRefusedLogin(Database &db, const QString &userName, const QString &where);

// "Log out": every right is cleared; the user name stays.
void logout();

// ---- the gate

struct GateResult {
    bool allowed = false;
    ScreenId screen = ScreenId::None;  // the screen to show when allowed
    explicit operator bool() const { return allowed; }
};

// Tests a command's rights against the session.  When held, sets ScreenSelector as the
// command says and returns the screen to show.  When refused, writes the refused-access
// record into `exception` (store errors raise DbError and nothing is shown), then shows the
// error box "Insufficient Rights. See your Administrator.".
class AccessGate {
public:
    explicit AccessGate(Database &db);   // opens `exception` on its index `primaryindex`
    ~AccessGate();
    GateResult run(const CommandDef &command, Dialogs &dlg);
    GateResult run(const QString &handler, Dialogs &dlg);   // unknown handlers raise TamselError
    // Writes one refused-access record for command.
    void recordRefusal(const CommandDef &command);

private:
    Database &m_db;
    std::unique_ptr<TableCursor> m_exception;
};

// A command started on a screen (an issue run, a change on a tab) that needs the rights of one
// of the main screen's commands: nothing happens when the session holds them all; otherwise
// the refused-access record is written and TamselError carries
// "Insufficient Rights. See your Administrator." for the error box.
// `rights`, when given, are tested in place of the command's own (the record still names the
// command).
void requireCommandRights(Database &db, Handler handler, const std::vector<Right> *rights = nullptr);

// The command line's log-in for a command of the main screen (`handler`): the user name and
// password in capitals and checked as the log-in screen does, then the command's rights (a refusal recorded as
// the main screen records it).  What a box would show goes to `err` as "tamsel-cli: " lines.
// False when refused.
bool commandLineLogin(Database &db, const QString &user, const QString &password, Handler handler,
                      QTextStream &err, const std::vector<Right> *rights = nullptr);

} // namespace tamsel
