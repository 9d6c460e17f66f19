#include "data/schema.h"

namespace tamsel {

namespace {

using T = FieldType;

FieldDef text(const char *n, int w = 40) { return {n, T::Text, w}; }
FieldDef f(const char *n, T t) { return {n, t, 0}; }

std::vector<TableDef> buildSchema()
{
    // Order-only indexes name their key here as well; an empty key is the row number.
    std::vector<TableDef> t;

    t.push_back({"alarm",
        {f("equipid", T::Integer), f("alarmdate", T::Date), text("reason", 100), f("completed", T::Boolean)},
        {{"IndexName", "alarmdate"}, {"equipid", "equipid"}}});

    t.push_back({"assetlog",
        {f("logid", T::AutoInc), f("equipid", T::Integer), f("logdate", T::Date), text("wotype"),
         text("Failurecode"), f("hours", T::Float), text("reason", 100)},
        {{"IndexName", ""}, {"equipid", "equipid"}}});

    t.push_back({"company",
        {text("company_name", 50), f("company_address", T::Memo), text("company_telephone", 15),
         text("company_website", 50), f("company_graphic", T::Image), text("company_email", 50)},
        {}});

    t.push_back({"dailylog",
        {f("log_id", T::AutoInc), f("log_date", T::Date), f("Log_info", T::Memo)},
        {{"indexname", "log_date"}}});

    t.push_back({"department", {text("department")}, {{"indexname", "department"}}});

    t.push_back({"employee",
        {text("emp_name"), f("emp_address", T::Memo), text("emp_phone", 14), text("emp_department"),
         text("emp_trade"), f("emp_stpay", T::Currency), f("emp_ot1", T::Currency), f("emp_ot2", T::Currency),
         f("emp_hiredate", T::Date), f("emp_terminate", T::Date), f("emp_rehire", T::Boolean),
         f("emp_pic", T::Image), text("username"), text("password", 128),
         f("incompany", T::Boolean), f("inassets", T::Boolean), f("inemployee", T::Boolean),
         f("inworkreq", T::Boolean), f("inworkorders", T::Boolean), f("inhiddendb", T::Boolean),
         f("inpicklist", T::Boolean), f("insupplier", T::Boolean), f("ininventory", T::Boolean),
         f("inbackup", T::Boolean), f("inreports", T::Boolean), f("inincident", T::Boolean),
         f("indaily", T::Boolean), f("inpm", T::Boolean), f("inpurchase", T::Boolean)},
        {{"indexname", "emp_name"}}});

    t.push_back({"equipment",
        {f("equipid", T::AutoInc), text("equipcode"), text("description"), text("location"),
         text("department"), text("status"), text("warranty"), f("warexpire", T::Date), text("model"),
         text("serial"), text("manufacturer"), text("supplier"), f("purchprice", T::Currency),
         f("comdate", T::Date), f("life_expect", T::Float), f("notes", T::Memo), f("attach", T::Memo),
         f("eqippic", T::Image)},
        {{"IndexName", "equipid"}, {"equipid", "equipid"}, {"equipdesc", "description"}}});

    // The texts hold "-", a user name of up to 40 characters and the longest phrase.
    t.push_back({"exception",
        {f("excep_date", T::DateTime), text("excep_thing", 160), text("excep_where", 160)},
        {{"primaryindex", ""}}});

    t.push_back({"failurecode", {text("failurecode")}, {{"indexname", "failurecode"}}});

    t.push_back({"incident",
        {f("inc_id", T::AutoInc), text("inc_emp"), f("inc_date", T::Date), f("inc_time", T::Time),
         text("inc_style"), f("inc_incident", T::Memo)},
        {{"indexname", ""}}});

    t.push_back({"inventory",
        {f("inv_id", T::AutoInc), text("inv_number", 20), f("inv_desc", T::Memo), text("inv_sup"),
         text("inv_lead"), f("inv_price", T::Currency), f("inv_onHand", T::Integer), f("inv_onorder", T::Integer),
         f("inv_min", T::Integer), f("inv_max", T::Integer), text("inv_location"), text("inv_alt_sup"),
         f("inv_notes", T::Memo), f("inv_pic", T::Image), f("inv_used_where", T::Memo), text("inv_short_desc"),
         f("inv_reorder", T::Integer)},
        {{"indexname", ""}, {"invnumber", "inv_number"}, {"shortdesc", "inv_short_desc"}}});

    t.push_back({"location", {text("location")}, {{"IndexName", "location"}}});

    t.push_back({"masterpm",
        {f("mpmid", T::AutoInc), f("equipid", T::Integer), text("pmname"), text("category"),
         f("duration", T::Float), f("startdate", T::Date), text("Freq", 10), f("instructions", T::Memo),
         f("toollist", T::Memo), f("attach", T::Memo), f("meterdate", T::Date), f("alarmdate", T::Date),
         text("codedesc", 80), f("freqnum", T::Integer), f("meterid", T::Integer), f("meterevery", T::Float),
         f("meternext", T::Float), text("dueby", 10), text("meterfrom", 10)},
        {{"IndexName", ""}, {"equipid", "equipid"}}});

    // Meters came later (an older plant gets both tables on open): a machine's meters (running
    // hours, cycles, km ...) and their readings.  A reading keeps the value read and the use
    // counted so far (`total`: every rise, a rollover's wrap and nothing across a reset).  One
    // name a meter per machine; one reading a meter at an instant.
    t.push_back({"meter",
        {f("meterid", T::AutoInc), f("equipid", T::Integer), text("metername"), text("unit", 20),
         f("rollover", T::Float)},
        {{"IndexName", ""}, {"equipid", "equipid"}},
        {{"metername", {"equipid", "metername"}}},
        true});
    t.push_back({"meterreading",
        {f("readingid", T::AutoInc), f("meterid", T::Integer), f("equipid", T::Integer), f("readat", T::DateTime),
         f("reading", T::Float), f("isreset", T::Boolean), f("rolledover", T::Boolean), f("total", T::Float),
         text("enteredby")},
        {{"IndexName", ""}, {"equipid", "equipid"}, {"meterid", "meterid", {"readat", "total"}}},
        {{"meterread", {"meterid", "readat"}}},
        true});

    t.push_back({"partslist",
        {f("equipid", T::Integer), text("equipcode"), text("equipdesc"), text("equippart", 100),
         text("stocknumber", 20)},
        {{"IndexName", ""}, {"equipid", "equipid"}}});

    // pmid, dueday and closeday came later (an older plant gets them on open): the master PM
    // an issued PM came from, the day it fell due and the day it was closed; so did the meter's
    // use it was issued at, the due value it fell due at and how many due values that passed.  One master PM
    // is issued once for a due day: the store refuses a second row (pmdue).
    t.push_back({"pmissue",
        {f("pmissid", T::AutoInc), f("equipid", T::Integer), text("pmname"), text("category"),
         text("codedesc", 80), f("duration", T::Float), f("issuedate", T::Date), f("instructions", T::Memo),
         f("attach", T::Memo), f("pmclose", T::Boolean), f("closeinfo", T::Memo), f("totcost", T::Float),
         text("trades1"), text("trades2"), text("trades3"), f("pmid", T::Integer), f("dueday", T::Date),
         f("closeday", T::Date), f("meterread", T::Float), f("meterdue", T::Float), f("meterpassed", T::Integer)},
        {{"IndexName", ""}, {"equipid", "equipid"}},
        {{"pmdue", {"pmid", "dueday"}}}});

    // Purchase orders came later (an older plant gets these three tables on open).  A purchase
    // order goes to one supplier; po_issued is the day it was issued (empty while it is being
    // written: its lines count on order only once it is issued); po_status is "open", "part
    // received", "received" or "cancelled".
    t.push_back({"purchorder",
        {f("po_id", T::AutoInc), text("po_sup"), f("po_date", T::Date), f("po_issued", T::Date),
         text("po_status", 20), text("po_user"), f("po_notes", T::Memo)},
        {{"IndexName", ""}, {"posup", "po_sup"}},
        {}, true});

    // A line of a purchase order: the stores item by its number (a copy of the text, as parts
    // lines keep it), the units ordered and received so far, the unit price and the day expected.
    t.push_back({"poline",
        {f("pl_id", T::AutoInc), f("pl_po", T::Integer), text("pl_item", 20), text("pl_desc"),
         f("pl_units", T::Integer), f("pl_price", T::Currency), f("pl_expected", T::Date), f("pl_received", T::Integer)},
        {{"IndexName", ""}, {"po", "pl_po"}},
        {}, true});

    // One receipt of units of a purchase-order line.  rc_key is the identity the caller gives
    // (and gives again when it retries): the store refuses a second row with it, so a receipt
    // is never counted twice.
    t.push_back({"poreceipt",
        {f("rc_id", T::AutoInc), text("rc_key", 64), f("rc_po", T::Integer), f("rc_line", T::Integer),
         text("rc_item", 20), f("rc_units", T::Integer), f("rc_date", T::DateTime), text("rc_user")},
        {{"IndexName", ""}, {"po", "rc_po"}, {"rcdate", "rc_date"}},
        {{"rckey", {"rc_key"}}}, true});

    t.push_back({"prioritycode", {text("prioritycode")}, {{"indexname", "prioritycode"}}});

    t.push_back({"status", {text("status")}, {{"indexname", "status"}}});

    t.push_back({"supplier",
        {text("sup_name"), f("sup_address", T::Memo), text("sup_contact"), text("sup_designation"),
         text("sup_telephone", 14), text("sup_fax", 14), text("sup_email", 60), text("sup_website", 60),
         f("sup_provides", T::Memo), text("sup_terms")},
        {{"indexname", "sup_name"}}});

    t.push_back({"trades", {text("trades")}, {{"indexname", "trades"}}});

    t.push_back({"types", {f("typeid", T::AutoInc), text("type")}, {{"IndexName", ""}, {"bytype", "type"}}});

    t.push_back({"warranty", {text("warranty"), text("description", 60)}, {{"IndexName", "warranty"}}});

    t.push_back({"wolabour",
        {f("wolabourid", T::AutoInc), f("woid", T::Integer), text("lab_name"), f("lab_strate", T::Currency),
         f("sthrs", T::Float), f("lab_ot1", T::Currency), f("ot1hrs", T::Float), f("lab_ot2", T::Currency),
         f("ot2hrs", T::Float), f("totallabour", T::Currency)},
        {{"woid", "woid"}}});

    t.push_back({"woparts",
        {f("wopartsid", T::AutoInc), f("woid", T::Integer), text("woinvsdesc"), text("woinvnumber", 20),
         f("woinvunits", T::Float), f("woinvprice", T::Currency), f("wototal", T::Currency)},
        {{"woid", "woid"}}});

    // closeday came later (an older plant gets it on open): the day the work order was closed.
    // The notice board walks the open work orders: IndexName is keyed by the closed flag so
    // that walk reads only the open ones, in work-order order within each flag value, and
    // carries the columns the board shows so that it never reads the table itself.
    t.push_back({"workorder",
        {f("woid", T::AutoInc), f("equipid", T::Integer), text("task"), f("completedesc", T::Memo),
         text("wotype"), text("creator"), f("created", T::Date), f("warranty", T::Boolean), text("Trade"),
         f("Notes", T::Memo), text("Cancelledby"), f("Closed", T::Boolean), text("equipname", 250),
         f("CloseNotes", T::Memo), text("failcode"), text("priority"), f("closeday", T::Date)},
        {{"IndexName", "Closed", {"woid", "created", "task"}}, {"equipid", "equipid"}}});

    t.push_back({"workrequest",
        {f("wr_id", T::AutoInc), text("wr_sdesc"), text("wr_requestor"), f("wr_date", T::Date),
         text("wr_equipcode", 250), f("wr_note", T::Memo), f("wr_approve", T::Boolean)},
        {{"IndexName", "wr_sdesc"}}});

    t.push_back({"wotype", {text("wotype")}, {{"indexname", "wotype"}}});

    return t;
}

} // namespace

int TableDef::fieldIndex(const QString &n) const
{
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(n, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const FieldDef *TableDef::field(const QString &n) const
{
    int i = fieldIndex(n);
    return i < 0 ? nullptr : &fields[size_t(i)];
}

const IndexDef *TableDef::index(const QString &n) const
{
    for (const auto &ix : indexes)
        if (ix.name.compare(n, Qt::CaseInsensitive) == 0)
            return &ix;
    return nullptr;
}

int TableDef::autoIncField() const
{
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].type == FieldType::AutoInc)
            return int(i);
    return -1;
}

const std::vector<TableDef> &schemaTables()
{
    static const std::vector<TableDef> tables = buildSchema();
    return tables;
}

const TableDef *findTable(const QString &name)
{
    for (const auto &t : schemaTables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QString physicalIndexName(const TableDef &table, const IndexDef &index)
{
    return (table.name + "_" + index.name).toLower();
}

namespace {

QString columnType(const FieldDef &fd, Backend b)
{
    const bool pg = b == Backend::PostgreSQL;
    switch (fd.type) {
    case T::AutoInc: return pg ? "integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY" : "INTEGER PRIMARY KEY AUTOINCREMENT";
    case T::Integer: return pg ? "integer" : "INTEGER";
    case T::Float: return pg ? "double precision" : "REAL";
    case T::Currency: return pg ? "numeric(19,4)" : "DECIMAL(19,4)";
    // Texts order by their bytes on both stores: PostgreSQL is told so (collation "C"),
    // SQLite does so by default.
    case T::Text: return QString(pg ? "varchar(%1) COLLATE \"C\"" : "VARCHAR(%1)").arg(fd.width);
    case T::Memo: return pg ? "text COLLATE \"C\"" : "TEXT";
    case T::Date: return pg ? "varchar(10) COLLATE \"C\"" : "DATE";
    case T::DateTime: return pg ? "varchar(19) COLLATE \"C\"" : "DATETIME";
    case T::Time: return pg ? "varchar(8) COLLATE \"C\"" : "TIME";
    case T::Boolean: return pg ? "smallint" : "BOOLEAN";
    case T::Image: return pg ? "bytea" : "BLOB";
    }
    return {};
}

QString ident(const QString &n, Backend b)
{
    // PostgreSQL keeps lower-case names so that unquoted and quoted spellings agree.
    return b == Backend::PostgreSQL ? "\"" + n.toLower() + "\"" : "\"" + n + "\"";
}

} // namespace

QStringList createTableStatements(const TableDef &table, Backend backend)
{
    QStringList cols;
    for (const auto &fd : table.fields)
        cols << ident(fd.name, backend) + " " + columnType(fd, backend);
    // PostgreSQL has no hidden row number: tables without an auto-increment key get one.
    if (backend == Backend::PostgreSQL && table.autoIncField() < 0)
        cols << "\"tamsel_rowid\" bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY";
    QStringList out;
    out << "CREATE TABLE " + ident(table.name, backend) + " (\n  " + cols.join(",\n  ") + "\n)";
    for (const auto &ix : createIndexStatements(table, backend))
        out << ix.sql;
    return out;
}

QString addColumnStatement(const TableDef &table, const FieldDef &field, Backend backend)
{
    return "ALTER TABLE " + ident(table.name, backend) + " ADD COLUMN " + ident(field.name, backend) + " " +
           columnType(field, backend);
}

std::vector<IndexStatement> createIndexStatements(const TableDef &table, Backend backend)
{
    std::vector<IndexStatement> out;
    for (const auto &ix : table.indexes) {
        if (ix.keyField.isEmpty())
            continue;   // the row number needs no index of its own
        const FieldDef *key = table.field(ix.keyField);
        if (key && key->type == T::AutoInc)
            continue;   // the key is the row number
        QStringList cols{ident(ix.keyField, backend)};
        for (const auto &c : ix.cover)
            cols << ident(table.field(c) ? table.field(c)->name : c, backend);
        const QString name = physicalIndexName(table, ix);
        out.push_back({name, "CREATE INDEX IF NOT EXISTS " + ident(name, backend) + " ON " + ident(table.name, backend) +
                                 " (" + cols.join(", ") + ")"});
    }
    for (const auto &key : table.uniqueKeys) {
        QStringList cols, filled;
        for (const auto &name : key.fields) {
            const FieldDef *fd = table.field(name);
            const QString col = ident(fd ? fd->name : name, backend);
            cols << col;
            const bool isText = fd && fd->type != T::Integer && fd->type != T::Float && fd->type != T::Currency &&
                                fd->type != T::AutoInc && fd->type != T::Boolean && fd->type != T::Image;
            filled << col + " IS NOT NULL" + (isText ? " AND " + col + " <> ''" : QString());
        }
        const QString name = (table.name + "_" + key.name).toLower();
        out.push_back({name, "CREATE UNIQUE INDEX IF NOT EXISTS " + ident(name, backend) + " ON " +
                                 ident(table.name, backend) + " (" + cols.join(", ") + ") WHERE " +
                                 filled.join(" AND ")});
    }
    return out;
}

} // namespace tamsel
