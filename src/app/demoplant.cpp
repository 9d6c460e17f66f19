/*
 * Builds a fixed demo plant inside an existing database: code lists, one company record,
 * suppliers, stores items, employees whose log-ins come from demoLogins, and five machines that
 * each get rows in several linked tables. Every row goes in through a TableCursor: add inserts a
 * row, sets each named field by the type of its QVariant, and posts it. The equipment detail
 * cursors follow the equipment cursor through setMaster on equipid, and the work-order parts and
 * labour cursors follow the work-order cursor on woid. Each machine's detail rows are added right
 * after the machine itself. All dates are day offsets from the given day.
 */
#include "app/demoplant.h"
#include "app/passwords.h"
#include "app/session.h"
#include "data/tablecursor.h"

namespace tamsel {

// Built once on first call and shared afterwards. The order of the entries matters: addDemoRows
// picks each employee's log-in by its position in this list (Emp::login 0 to 3).
const std::vector<DemoLogin> &demoLogins()
{
    static const std::vector<DemoLogin> logins = {
        {"PLANNER", "PLAN2026", "ANNA PLANNER", "planner: equipment, PMs, work orders, reports, pick lists"},
        {"STORES", "STORES2026", "BEN STOREKEEPER", "storekeeper: inventory, suppliers, reports"},
        {"FITTER", "FIT2026", "CARL FITTER", "tradesman: work requests only"},
        {"SUPER", "SUPER2026", "DORA SUPERVISOR", "supervisor: every right the employee screen offers"},
    };
    return logins;
}

namespace {

// Adds one row: each pair is a field name and its text, as a user would type it.
void add(TableCursor &c, std::initializer_list<std::pair<const char *, QVariant>> values)
{
    // insert opens a new row, and only post stores it. Every field named in the list is set in
    // between, in the order given.
    c.insert();
    for (const auto &[name, v] : values) {
        // The setter follows the QVariant's type. QString, QDate and bool use the typed setters,
        // so text is stored as a user would type it. Everything else, such as the double prices
        // and hours or the qlonglong counts, goes through setValue unchanged.
        if (v.typeId() == QMetaType::QString)
            c.field(name).setAsString(v.toString());
        else if (v.typeId() == QMetaType::QDate)
            c.field(name).setAsDate(v.toDate());
        else if (v.typeId() == QMetaType::Bool)
            c.field(name).setAsBool(v.toBool());
        else
            c.field(name).setValue(v);
    }
    c.post();
}

// Writes one row per value and sets only the one named field. The QByteArray from toLatin1 is a
// temporary that lasts to the end of the add call, so the const char * handed to add stays valid
// while it is used.
void addCodes(Database &db, const QString &table, const QString &field, const QStringList &values)
{
    TableCursor c(db, table);
    c.open();
    for (const auto &v : values)
        add(c, {{field.toLatin1().constData(), v}});
}

} // namespace

namespace {

void addDemoRows(Database &db, const QDate &today)
{
    // Wraps a date offset in a QVariant holding a QDate, so add routes it through setAsDate. For
    // example, d(-30) is thirty days before today and d(0) is today.
    auto d = [&](int days) { return QVariant(today.addDays(days)); };

    TableCursor company(db, "company");
    company.open();
    add(company, {{"company_name", QString("RIVERSIDE PAPER MILL")},
                  {"company_address", QString("12 MILL LANE\r\nRIVERSIDE")},
                  {"company_telephone", QString("(555)-010-2000")},
                  {"company_website", QString("www.riverside-mill.example")}});

    // The code lists the later rows refer to by text, such as departments, statuses, trades,
    // priorities and work-order types. Note that the types table's field is "type", not the table
    // name.
    addCodes(db, "department", "department", {"PAPER MACHINE", "BOILER HOUSE", "FINISHING", "STORES", "MAINTENANCE"});
    addCodes(db, "failurecode", "failurecode", {"BEARING FAILURE", "ELECTRICAL FAULT", "LEAK", "OPERATOR ERROR", "WEAR"});
    addCodes(db, "location", "location", {"HALL A", "HALL B", "BOILER ROOM", "YARD"});
    addCodes(db, "prioritycode", "prioritycode", {"1 - EMERGENCY", "2 - URGENT", "3 - NORMAL", "4 - WHEN CONVENIENT"});
    addCodes(db, "status", "status", {"RUNNING", "STANDBY", "DOWN", "SCRAPPED"});
    addCodes(db, "trades", "trades", {"ELECTRICIAN", "FITTER", "INSTRUMENT TECH", "WELDER"});
    addCodes(db, "wotype", "wotype", {"BREAKDOWN", "CORRECTIVE", "IMPROVEMENT", "SAFETY"});
    addCodes(db, "types", "type", {"CUT", "BURN", "SLIP / TRIP", "NEAR MISS"});
    {
        TableCursor w(db, "warranty");
        w.open();
        add(w, {{"warranty", QString("PARTS AND LABOUR")}, {"description", QString("MAKER REPAIRS AT NO COST")}});
        add(w, {{"warranty", QString("PARTS ONLY")}, {"description", QString("MAKER SUPPLIES PARTS")}});
        add(w, {{"warranty", QString("NONE")}, {"description", QString("NO WARRANTY")}});
    }

    // Suppliers are added before inventory, because each item names its supplier in inv_sup by the
    // supplier's name.
    TableCursor sup(db, "supplier", "indexname");
    sup.open();
    add(sup, {{"sup_name", QString("NORTHERN BEARINGS")}, {"sup_contact", QString("E. HOLM")},
              {"sup_telephone", QString("(555)-200-1000")}, {"sup_email", QString("sales@northern.example")},
              {"sup_provides", QString("BEARINGS, SEALS")}, {"sup_terms", QString("30 DAYS")}});
    add(sup, {{"sup_name", QString("VOLTA ELECTRIC")}, {"sup_contact", QString("M. RAIN")},
              {"sup_telephone", QString("(555)-200-2000")}, {"sup_provides", QString("MOTORS, FUSES, CABLE")}});
    add(sup, {{"sup_name", QString("PUMPWORKS LTD")}, {"sup_contact", QString("J. FLOW")},
              {"sup_telephone", QString("(555)-200-3000")}, {"sup_provides", QString("PUMPS AND SPARES")}});

    TableCursor inv(db, "inventory", "invnumber");
    inv.open();
    // Each item carries its stock number, description, supplier name, price and its on-hand,
    // minimum and maximum quantities. The counts are passed as qlonglong and the price as a
    // double, so both reach setValue.
    struct Item { const char *num, *desc, *sup; double price; int onHand, minQty, maxQty; };
    const Item items[] = {{"1001", "BEARING 6205-2RS", "NORTHERN BEARINGS", 8.40, 24, 10, 40},
                          {"1002", "BEARING 6310", "NORTHERN BEARINGS", 31.75, 6, 4, 12},
                          {"1003", "SHAFT SEAL 45MM", "NORTHERN BEARINGS", 12.10, 3, 5, 20},
                          {"2001", "FUSE 10A", "VOLTA ELECTRIC", 0.95, 120, 50, 200},
                          {"2002", "MOTOR 7.5KW", "VOLTA ELECTRIC", 642.00, 1, 1, 2},
                          {"3001", "PUMP IMPELLER 200", "PUMPWORKS LTD", 212.50, 2, 1, 3},
                          {"3002", "MECHANICAL SEAL 35", "PUMPWORKS LTD", 88.00, 4, 2, 6},
                          {"4001", "V-BELT SPA 1250", "NORTHERN BEARINGS", 14.30, 10, 6, 20}};
    // The rack letter comes from the first digit of the stock number: 'A' + (digit - '1'). So
    // "1001" goes to STORES RACK A, "2002" to B, "3001" to C and "4001" to D.
    for (const auto &it : items)
        add(inv, {{"inv_number", QString(it.num)}, {"inv_short_desc", QString(it.desc)}, {"inv_desc", QString(it.desc)},
                  {"inv_sup", QString(it.sup)}, {"inv_price", it.price}, {"inv_onHand", qlonglong(it.onHand)},
                  {"inv_min", qlonglong(it.minQty)}, {"inv_max", qlonglong(it.maxQty)},
                  {"inv_location", QString("STORES RACK ") + QChar('A' + (it.num[0] - '1'))}, {"inv_lead", QString("2 WEEKS")}});

    TableCursor emp(db, "employee", "indexname");
    emp.open();
    // login is an index into demoLogins, which supplies the name, user name and password of the
    // employee. rights lists the rights this employee holds.
    struct Emp { int login; const char *dept, *trade; double pay; std::vector<Right> rights; };
    const std::vector<Emp> emps = {
        {0, "MAINTENANCE", "FITTER", 32.00,
         {Right::inassets, Right::inworkreq, Right::inworkorders, Right::inpm, Right::inpicklist, Right::inreports}},
        {1, "STORES", "FITTER", 24.50,
         {Right::ininventory, Right::insupplier, Right::inreports, Right::inworkreq, Right::inpurchase}},
        {2, "MAINTENANCE", "FITTER", 27.00, {Right::inworkreq}},
        {3, "MAINTENANCE", "ELECTRICIAN", 38.00,
         {Right::incompany, Right::inassets, Right::inemployee, Right::inworkreq, Right::inworkorders, Right::inpicklist,
          Right::insupplier, Right::ininventory, Right::inbackup, Right::inreports, Right::inincident, Right::indaily,
          Right::inpm, Right::inpurchase}},
    };
    for (const auto &e : emps) {
        const DemoLogin &l = demoLogins()[size_t(e.login)];
        emp.insert();
        emp.field("emp_name").setAsString(l.name);
        emp.field("emp_department").setAsString(e.dept);
        emp.field("emp_trade").setAsString(e.trade);
        // Overtime rates are derived from the standard rate at 1.5 and 2 times. A standard rate of
        // 32.00 gives 48.00 and 64.00.
        emp.field("emp_stpay").setAsMoney(e.pay);
        emp.field("emp_ot1").setAsMoney(e.pay * 1.5);
        emp.field("emp_ot2").setAsMoney(e.pay * 2.0);
        // Hire dates step back one year per log-in: index 0 is hired three years ago and index 3
        // six years ago.
        emp.field("emp_hiredate").setAsDate(today.addYears(-3 - e.login));
        emp.field("username").setAsString(l.user);
        // Only the result of hashPassword is stored, never the typed password.
        emp.field("password").setAsString(hashPassword(l.password));
        // Every right from allRights is written, true only when it appears in the employee's list.
        // A right not listed is therefore stored as false rather than left unset.
        for (Right r : allRights()) {
            const bool held = std::find(e.rights.begin(), e.rights.end(), r) != e.rights.end();
            emp.field(rightFieldName(r)).setAsBool(held);
        }
        emp.post();
    }

    // All cursors are created before any is opened, because the detail cursors need their master
    // cursor to exist first.
    TableCursor eq(db, "equipment", "IndexName");
    TableCursor parts(db, "partslist", "equipid");
    TableCursor mpm(db, "masterpm", "equipid");
    TableCursor alarms(db, "alarm", "equipid");
    TableCursor log(db, "assetlog", "equipid");
    TableCursor wo(db, "workorder", "equipid");
    TableCursor pmi(db, "pmissue", "equipid");
    TableCursor wop(db, "woparts", "woid");
    TableCursor wol(db, "wolabour", "woid");
    eq.open();
    // Each detail cursor is given its master before it is opened.
    for (TableCursor *detail : {&parts, &mpm, &alarms, &log, &wo, &pmi}) {
        detail->setMaster(&eq, "equipid", "equipid");
        detail->open();
    }
    // The parts and labour cursors follow the work-order cursor. Their rows are added right after
    // each machine's closed work order, while that order is the newest work order. The open work
    // orders added later get no parts or labour.
    wop.setMaster(&wo, "woid", "woid");
    wol.setMaster(&wo, "woid", "woid");
    wop.open();
    wol.open();

    // part1 and stock1 name the first parts-list entry with its stock number, and part2 and stock2
    // the second. An empty stock number, as for the compressor's inlet filter, leaves a parts-list
    // row with no stores item.
    struct Machine { const char *code, *desc, *loc, *dept, *sup, *maker; const char *part1, *stock1, *part2, *stock2; };
    const Machine machines[] = {
        {"PM1-DRV", "PAPER MACHINE 1 MAIN DRIVE", "HALL A", "PAPER MACHINE", "VOLTA ELECTRIC", "KESTREL DRIVES",
         "DRIVE MOTOR", "2002", "MOTOR BEARING NDE", "1002"},
        {"PM1-VAC", "PAPER MACHINE 1 VACUUM PUMP", "HALL A", "PAPER MACHINE", "PUMPWORKS LTD", "HYDRA PUMPS",
         "IMPELLER", "3001", "MECHANICAL SEAL", "3002"},
        {"BLR-FWP", "BOILER FEED WATER PUMP", "BOILER ROOM", "BOILER HOUSE", "PUMPWORKS LTD", "HYDRA PUMPS",
         "PUMP SEAL", "3002", "COUPLING BEARING", "1001"},
        {"FIN-WND", "FINISHING WINDER", "HALL B", "FINISHING", "NORTHERN BEARINGS", "ROLLTEC",
         "UNWIND BEARING", "1002", "DRIVE BELT", "4001"},
        {"YRD-CMP", "YARD AIR COMPRESSOR", "YARD", "MAINTENANCE", "VOLTA ELECTRIC", "AIRMASTER",
         "INLET FILTER", "", "MOTOR FUSES", "2001"},
    };
    // n, the machine's index from 0 to 4, varies the values. Models run M-100 to M-104. Serials go
    // up by 17 from SN48000. Warranty alternates NONE for even n and PARTS ONLY for odd n.
    // Warranties expire 365 - 200n days out, so for n=2 the warranty ran out 35 days ago. Purchase
    // prices go from 25000 to 55000.
    int n = 0;
    for (const auto &m : machines) {
        add(eq, {{"equipcode", QString(m.code)}, {"description", QString(m.desc)}, {"location", QString(m.loc)},
                 {"department", QString(m.dept)}, {"status", QString("RUNNING")}, {"supplier", QString(m.sup)},
                 {"manufacturer", QString(m.maker)}, {"model", QString("M-%1").arg(100 + n)},
                 {"serial", QString("SN%1").arg(48000 + 17 * n)}, {"warranty", QString(n % 2 ? "PARTS ONLY" : "NONE")},
                 {"warexpire", d(365 - 200 * n)}, {"comdate", d(-2000 + 100 * n)}, {"purchprice", 25000.0 + 7500 * n},
                 {"life_expect", 15.0}});
        // Machine rows and work orders name the machine in the form "CODE - DESCRIPTION". The
        // closed work order appends the second part's name to that text.
        const QString codedesc = QString(m.code) + " - " + m.desc;
        add(parts, {{"equipcode", QString(m.code)}, {"equipdesc", QString(m.desc)}, {"equippart", QString(m.part1)},
                    {"stocknumber", QString(m.stock1)}});
        add(parts, {{"equipcode", QString(m.code)}, {"equipdesc", QString(m.desc)}, {"equippart", QString(m.part2)},
                    {"stocknumber", QString(m.stock2)}});
        // The monthly PM for machine n starts 30(n+1) days back, so 30 days for n=0 and 150 days
        // for n=4. The quarterly PM starts 91 - n days back.
        add(mpm, {{"pmname", QString("MONTHLY LUBRICATION")}, {"category", QString("FITTER")}, {"duration", 1.30},
                  {"startdate", d(-30 * (n + 1))}, {"freqnum", qlonglong(30)}, {"Freq", QString("MONTHLY")},
                  {"codedesc", codedesc}, {"instructions", QString("GREASE ALL NIPPLES.\r\nCHECK FOR NOISE AND HEAT.")}});
        add(mpm, {{"pmname", QString("QUARTERLY INSPECTION")}, {"category", QString("ELECTRICIAN")}, {"duration", 2.0},
                  {"startdate", d(-91 + n)}, {"freqnum", qlonglong(91)}, {"Freq", QString("QUARTERLY")},
                  {"codedesc", codedesc}, {"instructions", QString("CHECK TERMINALS, INSULATION AND GUARDS.")}});
        // The open alarm falls on day -3 + 4n, so only the first machine's alarm (three days ago)
        // is past. The others are 1, 5, 9 and 13 days ahead. The second alarm is always completed,
        // 60 days ago.
        add(alarms, {{"alarmdate", d(-3 + 4 * n)}, {"reason", QString("RENEW GUARD INSPECTION TAG")}, {"completed", false}});
        add(alarms, {{"alarmdate", d(-60)}, {"reason", QString("ANNUAL INSURANCE INSPECTION")}, {"completed", true}});
        // The log entry has the same date (-20 - n) as the machine's closed breakdown work order.
        // It also shares that order's work-order type and failure code.
        add(log, {{"logdate", d(-20 - n)}, {"wotype", QString("BREAKDOWN")}, {"Failurecode", QString("BEARING FAILURE")},
                  {"hours", 2.30}, {"reason", QString("STOPPED FOR BEARING CHANGE")}});
        add(wo, {{"task", QString("REPLACE WORN BEARING")}, {"wotype", QString("BREAKDOWN")},
                 {"creator", QString("ANNA PLANNER")}, {"created", d(-20 - n)}, {"Trade", QString("FITTER")},
                 {"equipname", codedesc + " - " + m.part2}, {"failcode", QString("BEARING FAILURE")},
                 {"priority", QString("2 - URGENT")}, {"completedesc", QString("BEARING REPLACED AND ALIGNED.")},
                 {"Closed", true}, {"warranty", false}});
        // The totals are given as stored figures: 2 units at 8.40 make 16.80 in parts. For labour,
        // 3 standard hours at 27.0 make 81.0, and the overtime rates 40.5 and 54.0 are 1.5 and 2
        // times 27.0.
        add(wop, {{"woinvsdesc", QString("BEARING 6205-2RS")}, {"woinvnumber", QString("1001")}, {"woinvunits", 2.0},
                  {"woinvprice", 8.40}, {"wototal", 16.80}});
        add(wol, {{"lab_name", QString("CARL FITTER")}, {"lab_strate", 27.0}, {"sthrs", 3.0}, {"lab_ot1", 40.5},
                  {"ot1hrs", 0.0}, {"lab_ot2", 54.0}, {"ot2hrs", 0.0}, {"totallabour", 81.0}});
        // Only even n (0, 2, 4) gets an open corrective work order, so the demo has three open
        // orders, created 2, 4 and 6 days ago.
        if (n % 2 == 0)
            add(wo, {{"task", QString("CHECK VIBRATION")}, {"wotype", QString("CORRECTIVE")},
                     {"creator", QString("DORA SUPERVISOR")}, {"created", d(-2 - n)}, {"Trade", QString("FITTER")},
                     {"equipname", codedesc}, {"priority", QString("3 - NORMAL")}, {"Closed", false}, {"warranty", false}});
        // Every machine gets a closed monthly PM issue from 30 days ago. Only odd n (1, 3) also
        // gets an open quarterly issue dated yesterday.
        add(pmi, {{"pmname", QString("MONTHLY LUBRICATION")}, {"category", QString("FITTER")}, {"codedesc", codedesc},
                  {"duration", 1.30}, {"issuedate", d(-30)}, {"instructions", QString("GREASE ALL NIPPLES.")},
                  {"pmclose", true}, {"closeinfo", QString("DONE, NO FINDINGS.")}, {"totcost", 41.0},
                  {"trades1", QString("CARL FITTER")}});
        if (n % 2 == 1)
            add(pmi, {{"pmname", QString("QUARTERLY INSPECTION")}, {"category", QString("ELECTRICIAN")},
                      {"codedesc", codedesc}, {"duration", 2.0}, {"issuedate", d(-1)},
                      {"instructions", QString("CHECK TERMINALS, INSULATION AND GUARDS.")}, {"pmclose", false}});
        ++n;
    }

    TableCursor daily(db, "dailylog", "indexname");
    daily.open();
    add(daily, {{"log_date", d(-1)}, {"Log_info", QString("NIGHT SHIFT: PM1 VACUUM PUMP NOISY, WATCH IT.")}});
    add(daily, {{"log_date", d(0)}, {"Log_info", QString("BOILER FEED PUMP SEAL WEEPING. WORK ORDER RAISED.")}});

    TableCursor inc(db, "incident", "indexname");
    inc.open();
    add(inc, {{"inc_emp", QString("CARL FITTER")}, {"inc_date", d(-12)}, {"inc_time", QString("10:15:00")},
              {"inc_style", QString("CUT")}, {"inc_incident", QString("SMALL CUT TO LEFT HAND WHILE FITTING A GUARD.")}});

    TableCursor req(db, "workrequest", "IndexName");
    req.open();
    // The work request names its machine in the same "CODE - DESCRIPTION" form as codedesc,
    // matching the winder's text. It is left unapproved.
    add(req, {{"wr_sdesc", QString("LIGHT OUT IN HALL B")}, {"wr_requestor", QString("BEN STOREKEEPER")},
              {"wr_date", d(-1)}, {"wr_equipcode", QString("FIN-WND - FINISHING WINDER")},
              {"wr_note", QString("THE LIGHT OVER THE WINDER IS OUT.")}, {"wr_approve", false}});
}

} // namespace

void fillDemoPlant(Database &db, const QDate &today)
{
    // One write: a fill that fails part way keeps nothing, on the file and on a server alike.
    db.write([&] { addDemoRows(db, today); });
}

} // namespace tamsel
