/*
 * Reads a CSV file into one schema table inside a single database write, checking every row before
 * anything is kept. The header is matched to fields first through the option map and then by
 * column name, giving one Target per field. Each row's cells go through readCell and are checked
 * against code lists, existing keys and machine codes read under the write lock. Good rows are
 * added through one BulkInsert or, for meter readings, through addMeterReading. Rejected and
 * DryRun are thrown out of the write to undo it; the result still lists every row's problems.
 */
#include "app/tableimport.h"
#include "equipment/equiprules.h"
#include "equipment/meters.h"
#include "app/csvfile.h"
#include "app/filesafety.h"
#include "app/helpers.h"
#include "data/bulkinsert.h"
#include "data/database.h"
#include "data/schema.h"
#include <QBuffer>
#include "data/tablecursor.h"
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>

namespace tamsel {

namespace {

// The texts the screens type in capitals (their edits and memos with capitals set).
const char *const CapitalFields[][2] = {
    {"alarm", "reason"},
    {"assetlog", "reason"},
    {"company", "company_name"}, {"company", "company_address"},
    {"dailylog", "Log_info"},
    {"department", "department"},
    {"employee", "emp_name"}, {"employee", "emp_address"},
    {"equipment", "equipcode"}, {"equipment", "description"}, {"equipment", "model"}, {"equipment", "serial"},
    {"equipment", "manufacturer"}, {"equipment", "notes"},
    {"failurecode", "failurecode"},
    {"inventory", "inv_number"}, {"inventory", "inv_desc"}, {"inventory", "inv_notes"},
    {"inventory", "inv_used_where"},
    {"location", "location"},
    {"masterpm", "pmname"}, {"masterpm", "instructions"}, {"masterpm", "dueby"}, {"masterpm", "meterfrom"},
    {"meter", "metername"},
    {"partslist", "equipdesc"}, {"partslist", "equippart"},
    {"prioritycode", "prioritycode"},
    {"status", "status"},
    {"supplier", "sup_address"}, {"supplier", "sup_provides"},
    {"trades", "trades"},
    {"warranty", "warranty"},
    {"workrequest", "wr_sdesc"}, {"workrequest", "wr_equipcode"},
    {"wotype", "wotype"},
};

// Fields whose value is picked from a code list: table, field, list table, list field.
const char *const CodeListFields[][4] = {
    {"assetlog", "wotype", "wotype", "wotype"},
    {"assetlog", "Failurecode", "failurecode", "failurecode"},
    {"employee", "emp_department", "department", "department"},
    {"employee", "emp_trade", "trades", "trades"},
    {"equipment", "location", "location", "location"},
    {"equipment", "department", "department", "department"},
    {"equipment", "status", "status", "status"},
    {"equipment", "warranty", "warranty", "warranty"},
    {"masterpm", "category", "trades", "trades"},
    {"pmissue", "category", "trades", "trades"},
    {"workorder", "wotype", "wotype", "wotype"},
    {"workorder", "Trade", "trades", "trades"},
    {"workorder", "failcode", "failurecode", "failurecode"},
    {"workorder", "priority", "prioritycode", "prioritycode"},
};

// The code lists themselves: one row a value.
const char *const CodeLists[][2] = {
    {"department", "department"}, {"failurecode", "failurecode"}, {"location", "location"},
    {"prioritycode", "prioritycode"}, {"status", "status"}, {"trades", "trades"}, {"warranty", "warranty"},
    {"wotype", "wotype"}, {"types", "type"},
};

// Every table and field lookup in the lists below goes through this, so "Equipment" matches
// "equipment".
bool same(const QString &a, const char *b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// The field that keys a code list's rows (duplicates refused), or empty.
QString codeListKey(const QString &table)
{
    // The first table match wins; a table outside CodeLists gives an empty key.
    for (const auto &l : CodeLists)
        if (same(table, l[0]))
            return QString::fromLatin1(l[1]);
    return QString();
}

// The column name that stands for the machine's code on an equipment detail table. It is used only
// when the table has no field of that name.
const QString EquipCodePseudo = QStringLiteral("equipcode");
// A meter reading names its meter by the meter's name on the row's machine.
const QString MeterPseudo = QStringLiteral("meter");
// Kept apart from -1 (the machine's code) and from field indexes of 0 or more, so one int tells
// the three kinds of target apart.
constexpr int MeterTarget = -2;

// One column of the file feeding one field (or the machine's code).
struct Target {
    int field = -1;        // index in the table; -1 for the machine's code
    // Index into the header's cells, and into every record's cells, since records must match the
    // header's width.
    int column = -1;
    bool capitals = false;
    int codeList = -1;     // index into the lists read for the check
};

struct CodeList {
    QString table, field;
    QSet<QString> values;
};

QString fieldValueError(const FieldDef &fd, const QString &cell, const QString &why)
{
    // Gives, for example, qty "abc" is not a whole number.
    return QStringLiteral("%1 \"%2\" %3").arg(fd.name, cell, why);
}

// A number as the cursor reads one: ".5" and "5." too; no thousands separators or signs of money.
bool readNumber(const QString &text, double &x)
{
    QString t = text;
    // ".5" becomes "0.5", "-.5" becomes "-0.5", and "5." loses its point, so all three pass the
    // pattern below.
    if (t.startsWith(QLatin1Char('.')))
        t.prepend(QLatin1Char('0'));
    else if (t.startsWith(QLatin1String("-.")))
        t.insert(1, QLatin1Char('0'));
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    // No spaces, commas or currency signs are allowed, and nothing may follow the exponent.
    static const QRegularExpression numeric(QStringLiteral("^[-+]?[0-9]+(\\.[0-9]*)?([eE][-+]?[0-9]+)?$"));
    if (!numeric.match(t).hasMatch())
        return false;
    bool ok = false;
    x = t.toDouble(&ok);
    if (!ok)   // the form is a number's: only an overflow is left, reported as too large
        x = std::numeric_limits<double>::infinity();
    return true;
}

// ISO YYYY-MM-DD with a time of day or not; else a date in the date style.  Invalid when neither.
QDate readDate(const QString &text, QString *timeOfDay)
{
    // A time of day after T or a space is optional; fractional seconds and a zone suffix are
    // accepted, but the zone is never applied.
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(?:[T ](\\d{2}:\\d{2}(?::\\d{2}(?:\\.\\d+)?)?)(?:Z|[+-]\\d{2}:?\\d{2})?)?$"));
    const QRegularExpressionMatch m = iso.match(text);
    if (m.hasMatch()) {
        // An impossible day, such as month 13, gives an invalid QDate, which the caller refuses.
        const QDate d = QDate::fromString(m.captured(1), Qt::ISODate);
        if (!m.captured(2).isEmpty()) {
            // left(8) drops fractional seconds: "08:30:15.250" is read as "08:30:15", and a
            // five-character clock is read as HH:mm.
            const QString clock = m.captured(2).left(8);
            const QTime t = QTime::fromString(clock, clock.size() == 5 ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss"));
            if (!t.isValid())
                return QDate();
            if (timeOfDay)
                *timeOfDay = t.toString(QStringLiteral("HH:mm:ss"));
        }
        return d;
    }
    // A text with a colon that is not ISO is refused here rather than being handed to
    // DateFromText.
    if (text.contains(QLatin1Char(':')))
        return QDate();
    return DateFromText(text);
}

// The cell as the field stores it, or the reason it is refused.
QVariant readCell(const FieldDef &fd, const QString &raw, bool capitals, QString &error)
{
    // Capitals are applied before the width check, so the length counted is the upper-cased one.
    // Text and memo keep their spaces; the other types use the trimmed t.
    const QString cell = capitals ? UpperText(raw) : raw;
    const QString t = cell.trimmed();
    switch (fd.type) {
    case FieldType::Text:
        // Text width counts the untrimmed cell, so surrounding spaces count toward fd.width.
        if (cell.size() > fd.width) {
            error = QStringLiteral("%1 is %2 characters long; the field holds at most %3")
                        .arg(fd.name).arg(cell.size()).arg(fd.width);
            return {};
        }
        return cell;
    case FieldType::Memo:
        return cell;
    case FieldType::Image:
        error = QStringLiteral("%1 is a picture, which is not imported").arg(fd.name);
        return {};
    default:
        break;
    }
    // A blank cell of a non-text type gives a null QVariant with no error, and is stored as no
    // value.
    if (t.isEmpty())
        return {};
    switch (fd.type) {
    case FieldType::AutoInc:
    case FieldType::Integer: {
        static const QRegularExpression whole(QStringLiteral("^[-+]?[0-9]+$"));
        if (!whole.match(t).hasMatch()) {
            error = fieldValueError(fd, raw, QStringLiteral("is not a whole number"));
            return {};
        }
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        // The value is parsed as 64-bit but must fit 32 bits: "3000000000" is refused as too
        // large, as is anything beyond 64 bits, where toLongLong fails.
        if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max()) {
            error = fieldValueError(fd, raw, QStringLiteral("is too large for the field"));
            return {};
        }
        // An explicit AutoInc value must be 1 or more; the row loop then checks it against the
        // numbers already used.
        if (fd.type == FieldType::AutoInc && n <= 0) {
            error = fieldValueError(fd, raw, QStringLiteral("is not a row number (1 or more)"));
            return {};
        }
        return QVariant::fromValue<qlonglong>(n);
    }
    case FieldType::Float:
    case FieldType::Currency: {
        double x = 0;
        if (!readNumber(t, x)) {
            error = fieldValueError(fd, raw, QStringLiteral("is not a number"));
            return {};
        }
        // Money is kept as numeric(19,4): fifteen digits before the point.
        const double limit = fd.type == FieldType::Currency ? 1e15 : std::numeric_limits<double>::max();
        // An overflow that readNumber turned into infinity is caught here by isfinite.
        if (!std::isfinite(x) || std::fabs(x) >= limit) {
            error = fieldValueError(fd, raw, QStringLiteral("is too large for the field"));
            return {};
        }
        // Currency is rounded to four decimals, as the export prints it: 2.34567 is stored as
        // 2.3457.
        return fd.type == FieldType::Currency ? std::round(x * 10000.0) / 10000.0 : x;
    }
    case FieldType::Boolean: {
        // The words are compared in lower case, so "YES", "True" and "t" are all accepted.
        const QString b = t.toLower();
        if (b == QLatin1String("1") || b == QLatin1String("true") || b == QLatin1String("yes") ||
            b == QLatin1String("y") || b == QLatin1String("t"))
            return QVariant::fromValue<qlonglong>(1);
        if (b == QLatin1String("0") || b == QLatin1String("false") || b == QLatin1String("no") ||
            b == QLatin1String("n") || b == QLatin1String("f"))
            return QVariant::fromValue<qlonglong>(0);
        error = fieldValueError(fd, raw, QStringLiteral("is not a yes or no (1/0, True/False)"));
        return {};
    }
    case FieldType::Date:
    case FieldType::DateTime: {
        QString clock;
        const QDate d = readDate(t, &clock);
        if (!d.isValid()) {
            error = fieldValueError(fd, raw, QStringLiteral("is not a date"));
            return {};
        }
        // A plain date drops the time of day; a date-and-time field keeps it.
        if (fd.type == FieldType::DateTime && !clock.isEmpty())
            return d.toString(Qt::ISODate) + QLatin1Char(' ') + clock;
        return d.toString(Qt::ISODate);
    }
    case FieldType::Time: {
        QTime tm = QTime::fromString(t, QStringLiteral("HH:mm:ss"));
        if (!tm.isValid())
            tm = QTime::fromString(t, QStringLiteral("H:mm"));
        if (!tm.isValid()) {
            error = fieldValueError(fd, raw, QStringLiteral("is not a time of day"));
            return {};
        }
        return tm.toString(QStringLiteral("HH:mm:ss"));
    }
    default:
        // Any other field type keeps the cell, with capitals applied and untrimmed.
        return cell;
    }
}

struct Rejected {};   // the file is rejected: the write is undone
struct DryRun {};     // a dry run is complete: the write is undone

int columnNamed(const QStringList &header, const QString &name)
{
    // Names are trimmed and case-insensitive and the first match wins; the header has already been
    // checked for names given twice.
    for (int i = 0; i < header.size(); ++i)
        if (header.at(i).trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

bool keptInCapitals(const QString &table, const QString &field)
{
    // A linear scan of CapitalFields; a table or field not listed is never put in capitals.
    for (const auto &c : CapitalFields)
        if (same(table, c[0]) && same(field, c[1]))
            return true;
    return false;
}

std::pair<QString, QString> codeListOf(const QString &table, const QString &field)
{
    for (const auto &c : CodeListFields)
        if (same(table, c[0]) && same(field, c[1]))
            return {QString::fromLatin1(c[2]), QString::fromLatin1(c[3])};
    // An empty pair means the field is not picked from any list.
    return {};
}

bool isCodeList(const QString &table)
{
    return !codeListKey(table).isEmpty();
}

bool isEquipmentDetail(const TableDef &table)
{
    // Any table with an integer equipid field counts as a machine's detail rows, whatever its
    // name.
    const FieldDef *id = table.field(QStringLiteral("equipid"));
    return id && id->type == FieldType::Integer;
}

ImportResult importCsv(Database &db, const QString &tableName, const QByteArray &bytes, const ImportOptions &options)
{
    QBuffer buffer;
    // The buffer reads the caller's bytes and lives only for this call, as does the parse.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return importCsv(db, tableName, buffer, options);
}

ImportResult importCsv(Database &db, const QString &tableName, QIODevice &device, const ImportOptions &options)
{
    ImportResult result;
    auto fileProblem = [&result](qint64 line, const QString &why) {
        result.fileRejected = true;
        result.problems.push_back({line, why});
        return result;
    };
    const TableDef *table = findTable(tableName);
    if (!table)
        return fileProblem(0, QStringLiteral("there is no table named %1").arg(tableName));
    // The file is read a record at a time and each good row added at once: memory does not
    // grow with the file.
    CsvReader reader(device);
    CsvRecord headerRecord;
    if (!reader.next(headerRecord)) {
        // Telling a read error apart from an empty file: both return before any write starts.
        if (!reader.ok())
            return fileProblem(reader.errorLine(), reader.error());
        return fileProblem(1, QStringLiteral("the file is empty: the first line must name the columns"));
    }
    const QStringList header = headerRecord.cells;
    const qint64 headerLine = headerRecord.line;
    // A column named twice would fill one field and lose the other.
    QHash<QString, int> named;
    for (int c = 0; c < header.size(); ++c) {
        // Names are trimmed and lower-cased, so "Model" in column 2 and " model " in column 5 are
        // reported as columns 2 and 5. Empty names are left to the name pass below.
        const QString name = header.at(c).trimmed().toLower();
        if (name.isEmpty())
            continue;
        if (const auto seen = named.constFind(name); seen != named.constEnd())
            return fileProblem(headerLine, QStringLiteral("the header names the column %1 twice (columns %2 and %3)")
                                               .arg(header.at(c).trimmed())
                                               .arg(*seen + 1)
                                               .arg(c + 1));
        named.insert(name, c);
    }

    // Which column fills which field.
    std::vector<Target> targets;
    // Marks the columns the map claims, so the name pass does not claim them again.
    std::vector<bool> used(size_t(header.size()), false);
    const bool detail = isEquipmentDetail(*table);
    // Meter readings are taken one by one through the reading rule, never written as they stand.
    const bool readings = table->name == QLatin1String("meterreading");
    // The first claim on a field wins, and the map's entries claim before header names do. The
    // machine's code (-1) and MeterTarget can each be claimed once too.
    auto addTarget = [&](int field, int column) {
        for (const Target &t : targets)
            if (t.field == field)
                return false;
        Target t;
        t.field = field;
        t.column = column;
        // A value picked from a code list kept in capitals is in capitals too.
        if (field >= 0) {
            const QString name = table->fields[size_t(field)].name;
            const auto list = codeListOf(table->name, name);
            // A field is in capitals if it is listed itself or if its code list is. For example,
            // workorder.wotype is not listed, but wotype.wotype is, so its cells are upper-cased.
            t.capitals = keptInCapitals(table->name, name) || (!list.first.isEmpty() && keptInCapitals(list.first, list.second));
        }
        targets.push_back(t);
        used[size_t(column)] = true;
        return true;
    };
    for (const auto &[fieldName, columnName] : options.map) {
        int field = table->fieldIndex(fieldName.trimmed());
        const bool pseudo = detail && fieldName.trimmed().compare(EquipCodePseudo, Qt::CaseInsensitive) == 0 && field < 0;
        const bool meterName = readings && fieldName.trimmed().compare(MeterPseudo, Qt::CaseInsensitive) == 0;
        if (meterName) {
            const int column = columnNamed(header, columnName);
            if (column < 0)
                return fileProblem(headerLine, QStringLiteral("the header has no column %1 (for %2)").arg(columnName, fieldName));
            if (!addTarget(MeterTarget, column))
                return fileProblem(0, QStringLiteral("--map names %1 twice").arg(fieldName));
            continue;
        }
        if (field < 0 && !pseudo)
            return fileProblem(0, QStringLiteral("--map %1=%2: %3 has no field %1").arg(fieldName, columnName, table->name));
        if (field >= 0 && table->fields[size_t(field)].type == FieldType::Image)
            return fileProblem(0, QStringLiteral("--map %1=%2: pictures are not imported").arg(fieldName, columnName));
        const int column = columnNamed(header, columnName);
        if (column < 0)
            return fileProblem(headerLine, QStringLiteral("the header has no column %1 (for %2)").arg(columnName, fieldName));
        if (!addTarget(pseudo ? -1 : field, column))
            return fileProblem(0, QStringLiteral("--map names %1 twice").arg(fieldName));
    }
    // Columns the map did not claim are matched by their header name. With no map, any column that
    // matches nothing rejects the file; with a map, it is only listed as ignored.
    for (int c = 0; c < header.size(); ++c) {
        if (used[size_t(c)])
            continue;
        const QString name = header.at(c).trimmed();
        const int field = table->fieldIndex(name);
        // A column named after a picture field falls through to the later branches, so it rejects
        // the file with no map or is ignored with one.
        if (field >= 0 && table->fields[size_t(field)].type != FieldType::Image) {
            addTarget(field, c);
        } else if (field < 0 && detail && name.compare(EquipCodePseudo, Qt::CaseInsensitive) == 0) {
            addTarget(-1, c);
        } else if (readings && name.compare(MeterPseudo, Qt::CaseInsensitive) == 0) {
            addTarget(MeterTarget, c);
        } else if (options.map.empty()) {
            return fileProblem(headerLine, name.isEmpty()
                                               ? QStringLiteral("column %1 of the header has no name").arg(c + 1)
                                               : QStringLiteral("the column %1 names no field of %2").arg(name, table->name));
        } else {
            result.ignoredColumns << name;
        }
    }
    if (targets.empty())
        return fileProblem(headerLine, QStringLiteral("the header names no field of %1").arg(table->name));

    // The machine's code gives the equipid when no column gives it; a table with a field of
    // that name (the parts list) keeps the code as well.
    const int equipidField = detail ? table->fieldIndex(QStringLiteral("equipid")) : -1;
    bool resolveMachine = false;
    int codeColumn = -1;
    for (const Target &t : targets)
        if (t.field == -1)
            codeColumn = t.column;
    if (detail && codeColumn < 0) {
        const int own = table->fieldIndex(EquipCodePseudo);
        for (const Target &t : targets)
            if (own >= 0 && t.field == own)
                codeColumn = t.column;
    }
    bool idGiven = false;
    for (const Target &t : targets)
        if (t.field == equipidField && equipidField >= 0)
            idGiven = true;
    // A column that gives equipid wins: the code is then never looked up, even when a code column
    // is present too.
    resolveMachine = detail && codeColumn >= 0 && !idGiven;
    if (detail && !idGiven && codeColumn < 0)
        return fileProblem(headerLine, QStringLiteral("the rows of %1 belong to a machine: give a column for equipid or "
                                                      "equipcode (the machine's code)").arg(table->name));

    // A reading names its meter; its use counted and its wrap are the rule's (a file that gives
    // them, an export, must agree with what the readings give).
    int meterColumn = -1;
    if (readings) {
        for (const Target &t : targets)
            if (t.field == MeterTarget)
                meterColumn = t.column;
        // The meter can be named by a meterid column instead of by name; one of the two is
        // required.
        const bool meterIdGiven = std::any_of(targets.begin(), targets.end(), [&](const Target &t) {
            return t.field == table->fieldIndex(QStringLiteral("meterid"));
        });
        if (meterColumn < 0 && !meterIdGiven)
            return fileProblem(headerLine, QStringLiteral("a meter reading names its meter: give a column meter (its "
                                                          "name on the machine) or meterid"));
        if (std::none_of(targets.begin(), targets.end(),
                         [&](const Target &t) { return t.field == table->fieldIndex(QStringLiteral("reading")); }))
            return fileProblem(headerLine, QStringLiteral("a meter reading needs a column reading (the value read)"));
    }

    // The insert's fields, in order: each target's field, then the machine's equipid.
    QStringList insertFields;
    // insertFields and each row's values must stay in the same order: the targets with real fields
    // in target order, then the resolved equipid, then closeday. The row loop pushes values in
    // exactly that sequence.
    for (const Target &t : targets) {
        if (t.field >= 0)
            insertFields << table->fields[size_t(t.field)].name;
        result.columns << QStringLiteral("%1 <- %2")
                              .arg(t.field >= 0            ? table->fields[size_t(t.field)].name
                                   : t.field == MeterTarget ? MeterPseudo
                                                            : EquipCodePseudo,
                                   header.at(t.column).trimmed());
    }
    if (resolveMachine)
        insertFields << table->fields[size_t(equipidField)].name;
    // An issued PM imported closed was closed on the day of the import, unless the file says
    // when (its own closeday column).
    const int pmcloseField = table->name == QLatin1String("pmissue") ? table->fieldIndex(QStringLiteral("pmclose")) : -1;
    // closeday is stamped only for pmissue rows, and only when no column gives closeday.
    const bool stampCloseDay = pmcloseField >= 0 && std::none_of(targets.begin(), targets.end(), [&](const Target &t) {
                             return t.field == table->fieldIndex(QStringLiteral("closeday"));
                         });
    if (stampCloseDay)
        insertFields << QStringLiteral("closeday");
    // Taken once, so every row closed by this import gets the same day.
    const QString importDay = now().date().toString(Qt::ISODate);

    // A sequential device has no known size, so progress is reported with a total of 0.
    const qint64 total = device.isSequential() ? 0 : device.size();
    const int autoInc = table->autoIncField();
    const QString listKey = codeListKey(table->name);
    const int listKeyField = listKey.isEmpty() ? -1 : table->fieldIndex(listKey);
    // Set once a row keeps its own row number; the PostgreSQL sequence is then moved past the
    // imported numbers.
    bool explicitIds = false;

    try {
        db.write([&] {
            // What the checks compare with, read under the write lock.
            const QHash<QString, qint64> machines = resolveMachine ? machinesByCode(db) : QHash<QString, qint64>();
            std::vector<CodeList> lists;
            // Each target with a code list reads that list once and remembers its index. A list
            // shared by two fields is read twice, and each field keeps its own copy.
            for (Target &t : targets) {
                if (t.field < 0)
                    continue;
                const auto [listTable, listField] = codeListOf(table->name, table->fields[size_t(t.field)].name);
                if (listTable.isEmpty())
                    continue;
                CodeList l{listTable, listField, {}};
                db.select("SELECT " + db.quoted(listField) + " FROM " + db.quoted(listTable), {},
                          [&](const Database::Row &r) { l.values.insert(r.text(0)); });
                t.codeList = int(lists.size());
                lists.push_back(std::move(l));
            }
            // The row numbers already stored; rows of the file add theirs as they are accepted, so
            // a number used twice in the file is caught as well.
            QSet<qint64> ids;
            if (autoInc >= 0)
                db.select("SELECT " + db.quoted(table->fields[size_t(autoInc)].name) + " FROM " + db.quoted(table->name),
                          {}, [&](const Database::Row &r) { ids.insert(r.integer(0)); });
            // A code list's existing values, so the file cannot add a value the list already has.
            QSet<QString> keys;
            if (listKeyField >= 0)
                db.select("SELECT " + db.quoted(listKey) + " FROM " + db.quoted(table->name), {},
                          [&](const Database::Row &r) { keys.insert(r.text(0)); });

            // The meters by machine and name, for readings that name theirs.
            QHash<QString, qint64> metersByName;
            if (readings)
                db.select(QStringLiteral("SELECT equipid, metername, meterid FROM meter"), {},
                          [&](const Database::Row &r) {
                              // The key is the equipid and the upper-cased, trimmed meter name
                              // joined by a newline, e.g. 12 and "hours" give "12\nHOURS"; the row
                              // loop builds the same key.
                              metersByName.insert(QString::number(r.integer(0)) + QLatin1Char('\n') +
                                                      UpperText(r.text(1).trimmed()),
                                                  r.integer(2));
                          });
            QSet<QString> newCodeSeen;
            const int width = int(header.size());
            // One BulkInsert carries every good row of the file through the same fields.
            BulkInsert insert(db, *table, insertFields);
            CsvRecord rec;
            qint64 r = 0;
            while (reader.next(rec)) {
                // Progress every 1000 records, counting blank ones, with the bytes read so far.
                if (options.progress && ++r % 1000 == 0)
                    options.progress(reader.bytesRead(), total);
                ++result.rowsRead;
                // A blank line is no row (a lone empty field is written "").
                if (rec.blank) {
                    --result.rowsRead;
                    continue;
                }
                // A record of the wrong width is one rejected row, not a rejected file; the rows
                // after it are still read.
                if (rec.cells.size() != width) {
                    result.problems.push_back({rec.line, QStringLiteral("%1 cells where the header has %2")
                                                             .arg(rec.cells.size()).arg(width)});
                    continue;
                }
                QStringList errors;
                std::vector<QVariant> values;
                values.reserve(size_t(insertFields.size()));
                std::vector<std::pair<int, QString>> rowCodes;
                qint64 id = -1;
                QString key;
                bool hasKey = false;
                bool closed = false;
                for (const Target &t : targets) {
                    // The machine's code and the meter's name are not fields; their cells are read
                    // separately below.
                    if (t.field < 0)
                        continue;
                    // The apostrophe an export puts before a text a spreadsheet would run is taken off.
                    const QString cell = csvUnguardedCell(rec.cells.at(t.column));
                    const FieldDef &fd = table->fields[size_t(t.field)];
                    QString error;
                    const QVariant v = readCell(fd, cell, t.capitals, error);
                    // Every field's error is collected, so one row reports all its problems joined
                    // by "; ". The value is not pushed, but such a row is never inserted.
                    if (!error.isEmpty()) {
                        errors << error;
                        continue;
                    }
                    values.push_back(v);
                    // Blank values are exempt from the list check. The comparison is exact, on the
                    // text after capitals.
                    if (t.codeList >= 0 && !v.toString().trimmed().isEmpty() && !lists[size_t(t.codeList)].values.contains(v.toString())) {
                        if (options.addCodes)
                            rowCodes.push_back({t.codeList, v.toString()});
                        else
                            errors << QStringLiteral("%1 \"%2\" is not in the %3 list")
                                          .arg(fd.name, v.toString(), lists[size_t(t.codeList)].table);
                    }
                    // A row that gives its own row number keeps it; a blank one leaves id at -1
                    // and the database numbers the row.
                    if (t.field == autoInc && !v.isNull())
                        id = v.toLongLong();
                    if (t.field == pmcloseField)
                        closed = storedBoolean(v);
                    if (t.field == listKeyField) {
                        key = v.toString();
                        hasKey = true;
                    }
                }
                if (resolveMachine) {
                    // Trimmed and compared exactly with the stored machine codes.
                    const QString code = csvUnguardedCell(rec.cells.at(codeColumn)).trimmed();
                    const auto it = machines.constFind(code);
                    if (it == machines.constEnd())
                        errors << (code.isEmpty() ? QStringLiteral("no machine code is given")
                                                  : QStringLiteral("no machine has the code \"%1\"").arg(code));
                    else
                        values.push_back(QVariant::fromValue<qlonglong>(*it));
                }
                // Pushed last, to match closeday being appended last to insertFields.
                if (stampCloseDay)
                    values.push_back(closed ? QVariant(importDay) : QVariant());
                if (id >= 0 && ids.contains(id))
                    errors << QStringLiteral("%1 %2 is there already (a duplicate key)")
                                  .arg(table->fields[size_t(autoInc)].name).arg(id);
                if (hasKey && keys.contains(key))
                    errors << QStringLiteral("%1 \"%2\" is there already (a duplicate key)").arg(listKey, key);
                if (!errors.isEmpty()) {
                    result.problems.push_back({rec.line, errors.join(QStringLiteral("; "))});
                    continue;
                }
                // Numbers and keys are recorded only for accepted rows, so a later row repeating
                // them is reported as a duplicate of this one.
                if (id >= 0) {
                    ids.insert(id);
                    explicitIds = true;
                }
                if (hasKey)
                    keys.insert(key);
                // A rejected row with no --keep-good: every row is still checked, none added.
                const bool adding = result.problems.empty() || options.keepGood;
                // Each new code goes into its list's values, so later rows using it pass.
                // newCodeSeen lists each table and value only once in codesAdded.
                for (const auto &[list, value] : rowCodes) {
                    lists[size_t(list)].values.insert(value);
                    const QString seen = lists[size_t(list)].table + QLatin1Char('\n') + value;
                    if (!newCodeSeen.contains(seen)) {
                        newCodeSeen.insert(seen);
                        const CodeList &l = lists[size_t(list)];
                        if (adding) {
                            // The code goes into its list table with its own BulkInsert, before
                            // the row that uses it.
                            BulkInsert add(db, *findTable(l.table), {l.field});
                            add.insert({value});
                        }
                        result.codesAdded << l.table + QStringLiteral(": ") + value;
                    }
                }
                if (readings) {
                    // Taken through the reading rule, each in a savepoint of its own: a refused
                    // reading is a rejected row.
                    const auto valueOf = [&](const char *field) {
                        // Looks a value up by the exact field name in insertFields; a field the
                        // file does not give reads as a null QVariant.
                        const int i = int(insertFields.indexOf(QLatin1String(field)));
                        return i < 0 ? QVariant() : values[size_t(i)];
                    };
                    // Without a meterid column this is 0, and the meter's name must then supply
                    // the id.
                    qint64 meterId = valueOf("meterid").toLongLong();
                    if (meterColumn >= 0) {
                        const QString name = UpperText(csvUnguardedCell(rec.cells.at(meterColumn)).trimmed());
                        // The machine comes from the row's equipid, whether a column gave it or
                        // the machine's code was resolved into it.
                        meterId = metersByName.value(valueOf("equipid").toString() + QLatin1Char('\n') + name, 0);
                        if (meterId == 0) {
                            result.problems.push_back({rec.line, QStringLiteral("the machine has no meter named \"%1\"").arg(name)});
                            continue;
                        }
                    }
                    // A reading the rule refuses becomes a row problem. Any other exception leaves
                    // the outer write and ends the whole import.
                    try {
                        db.write([&] {
                            const MeterReading taken =
                                addMeterReading(db, meterId, valueOf("reading").toDouble(),
                                                meterTimeFromStored(valueOf("readat").toString()),
                                                storedBoolean(valueOf("isreset")), valueOf("enteredby").toString(),
                                                id > 0 ? id : 0);
                            const QVariant filedTotal = valueOf("total");
                            // The tolerance is relative with a floor of 1: a total of 1000 allows
                            // a difference of 0.001, and a total of 0.5 allows 0.000001.
                            if (!filedTotal.isNull() &&
                                std::abs(filedTotal.toDouble() - taken.total) > 1e-6 * std::max(1.0, std::abs(taken.total)))
                                throw MeterReadingRefused(QStringLiteral("total %1 does not follow from the readings: they give %2")
                                                              .arg(filedTotal.toDouble())
                                                              .arg(taken.total));
                        });
                    } catch (const MeterReadingRefused &e) {
                        result.problems.push_back({rec.line, e.text()});
                        continue;
                    }
                } else if (adding) {
                    insert.insert(values);
                }
                // Counted whether or not the row was actually added; a rejected file resets the
                // count to 0, while a dry run keeps it.
                ++result.imported;
            }
            // A file that cannot be read to its end is rejected whole.
            if (!reader.ok()) {
                result.problems.push_back({reader.errorLine(), reader.error()});
                throw Rejected{};
            }
            if (!result.problems.empty() && !options.keepGood)
                throw Rejected{};
            // Numbers given out from now on follow the ones imported.
            if (explicitIds && db.backend() == Backend::PostgreSQL) {
                const QString col = table->fields[size_t(autoInc)].name.toLower();
                // The placeholders take the lower-cased table and column names for
                // pg_get_serial_sequence.
                db.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), (SELECT MAX(%1) FROM %2))")
                            .arg(db.quoted(col), db.quoted(table->name)),
                        {table->name.toLower(), col});
            }
            if (options.progress)
                options.progress(reader.bytesRead(), total);
            // Thrown only after every check and the sequence update, so a dry run reports what a
            // real run would.
            if (options.dryRun)
                throw DryRun{};
        });
    } catch (const Rejected &) {
        // Problems are kept so the caller sees why; the counts and added codes are cleared, since
        // the write was undone.
        result.fileRejected = true;
        result.imported = 0;
        result.codesAdded.clear();
    } catch (const DryRun &) {
    }
    return result;
}

ImportResult importCsvFile(Database &db, const QString &table, const QString &path, const ImportOptions &options)
{
    // A regular file that can be read: a device (/dev/zero) or a pipe would be read for ever.
    requireInputFile(path);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw TamselError(QStringLiteral("Cannot read \"%1\": %2").arg(path, f.errorString()));
    ImportResult result = importCsv(db, table, f, options);
    // A read error is checked after the import too: it can end the records early without importCsv
    // seeing it as a failure.
    if (f.error() != QFileDevice::NoError)
        throw TamselError(QStringLiteral("Cannot read \"%1\": %2").arg(path, f.errorString()));
    return result;
}

} // namespace tamsel
