/*
 * Checks and stores work requests without a window. `typedWorkRequest` reshapes an entry the way
 * the screen's controls would. `workRequestProblem` measures each text against its field width
 * from the schema and looks the requestor up through `employeeNamed`. `addWorkRequest` chains
 * these inside one database write, then inserts the row. `checkWorkRequest` runs the same check on
 * the row a screen cursor holds. `machinePlaceByCode` turns a machine code into the place-of-work
 * text the equipment tree would give, built by `placeOfWorkText`.
 */
#include "equipment/workrequests.h"
#include "app/helpers.h"
#include "data/database.h"
#include "data/schema.h"
#include "data/tablecursor.h"
#include "equipment/equiprules.h"
#include "equipment/outline.h"
#include <QSqlQuery>

namespace tamsel {

namespace {

// The one table every lookup of field widths and every insert here uses.
const QString Table = QStringLiteral("workrequest");

int widthOf(const QString &field)
{
    // Width 0 stands for "no limit": it comes back when the table or the field is missing from the
    // schema, and `workRequestProblem` then skips the length test.
    const TableDef *def = findTable(Table);
    const FieldDef *f = def ? def->field(field) : nullptr;
    return f ? f->width : 0;
}

// Blanks at both ends off and every run of blanks one blank, letters in capitals: how two
// spellings of one name are compared.
QString nameKey(const QString &name)
{
    // For example "  jo   smith " and "JO SMITH" both give "JO SMITH", so they count as one name.
    return name.simplified().toUpper();
}

QString tooLong(const QString &what, int width)
{
    return QStringLiteral("%1 takes at most %2 characters.").arg(what).arg(width);
}

} // namespace

WorkRequestEntry typedWorkRequest(const WorkRequestEntry &entry)
{
    WorkRequestEntry e = entry;
    // Only the title goes through `UpperText`; the requestor and the place are trimmed and
    // otherwise kept as typed.
    e.title = UpperText(entry.title.trimmed());
    e.requestor = entry.requestor.trimmed();
    e.place = entry.place.trimmed();
    QString note = entry.note;
    // CR LF and a lone CR both become LF first, so each line break is one character when the end
    // is chopped. For example "fix\r\npump \r\n\r\n" becomes "fix\npump \n\n", is chopped to
    // "fix\npump" and is stored with CR LF.
    note.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    note.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Trailing breaks and trailing blanks are chopped together, so a last line holding only spaces
    // goes too. A note of nothing but blanks ends up empty.
    while (note.endsWith(QLatin1Char('\n')) || note.endsWith(QLatin1Char(' ')))
        note.chop(1);
    e.note = UpperText(note).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return e;
}

std::optional<QString> employeeNamed(Database &db, const QString &name)
{
    const QString key = nameKey(name);
    // A blank name never matches and is refused before any query runs.
    if (key.isEmpty())
        return std::nullopt;
    std::optional<QString> found;
    // Reads every employee name and compares them here with `nameKey`, so case and runs of blanks
    // are matched the same way whatever the database does.
    db.select(QStringLiteral("SELECT %1 FROM %2").arg(db.quoted(QStringLiteral("emp_name")), db.quoted(QStringLiteral("employee"))),
              {}, [&](const Database::Row &row) {
                  // `!found` keeps the first matching row the query returns; later rows with the
                  // same key are ignored.
                  if (!found && nameKey(row.text(0)) == key)
                      found = row.text(0).trimmed();
              });
    return found;
}

QString workRequestProblem(Database &db, const WorkRequestEntry &entry, bool requireTitle)
{
    // Only callers that pass `requireTitle` refuse an empty title; the screen's check lets one
    // through.
    if (requireTitle && entry.title.trimmed().isEmpty())
        return QStringLiteral("Enter a short title for this Work Request.");
    // The entries hold references to the entry's own strings, so the array is valid only during
    // this call.
    const struct {
        const QString &text;
        const char *field;
        const char *what;
    } texts[] = {{entry.title, "wr_sdesc", "Task Title"},
                 {entry.requestor, "wr_requestor", "Requestor"},
                 {entry.place, "wr_equipcode", "Equipment"}};
    for (const auto &t : texts) {
        const int width = widthOf(QString::fromLatin1(t.field));
        // Lengths are measured on the text as given, untrimmed. For example, with a width of 40 a
        // 41-character title gives "Task Title takes at most 40 characters."
        if (width > 0 && t.text.size() > width)
            return tooLong(QString::fromLatin1(t.what), width);
    }
    // A blank requestor is allowed. The employee lookup runs last, so a length problem is reported
    // first.
    if (!entry.requestor.trimmed().isEmpty() && !employeeNamed(db, entry.requestor))
        return QStringLiteral("The Requestor must be a name on the employee list.");
    return QString();
}

qint64 addWorkRequest(Database &db, const WorkRequestEntry &entry)
{
    // The entry is reshaped before the check, so widths are measured on the trimmed text that will
    // actually be stored.
    WorkRequestEntry e = typedWorkRequest(entry);
    qint64 id = 0;
    db.write([&] {
        // Checked under the write lock: the employee list is the one the row is stored against.
        const QString problem = workRequestProblem(db, e, true);
        // Throwing here leaves the write before any row is inserted, and no id is returned.
        if (!problem.isEmpty())
            throw TamselError(problem);
        // The check has just matched this name, so the optional holds a value; the employee list's
        // spelling replaces the typed one.
        if (!e.requestor.isEmpty())
            e.requestor = *employeeNamed(db, e.requestor);
        TableCursor wr(db, Table, QStringLiteral("IndexName"));
        wr.open();
        wr.insert();
        wr.field(QStringLiteral("wr_sdesc")).setAsString(e.title);
        wr.field(QStringLiteral("wr_requestor")).setAsString(e.requestor);
        // A null or invalid date is stored as today's date.
        wr.field(QStringLiteral("wr_date")).setAsDate(e.date.isValid() ? e.date : now().date());
        wr.field(QStringLiteral("wr_equipcode")).setAsString(e.place);
        wr.field(QStringLiteral("wr_note")).setAsString(e.note);
        wr.field(QStringLiteral("wr_approve")).setAsBool(false);
        wr.post();
        // The row id is read after `post`, once the row exists.
        id = wr.rowId();
    });
    return id;
}

void checkWorkRequest(TableCursor &workrequest)
{
    WorkRequestEntry e;
    // Only the three checked texts are read; the date and the note are not checked on the screen.
    e.title = workrequest.field(QStringLiteral("wr_sdesc")).asString();
    e.requestor = workrequest.field(QStringLiteral("wr_requestor")).asString();
    e.place = workrequest.field(QStringLiteral("wr_equipcode")).asString();
    const QString problem = workRequestProblem(workrequest.database(), e);
    if (!problem.isEmpty())
        throw TamselError(problem);
}

std::optional<MachinePlace> machinePlaceByCode(Database &db, const QString &code)
{
    const std::optional<qint64> id = machineByCode(db, code);
    const TableDef *def = findTable(QStringLiteral("equipment"));
    // Nothing is returned either when no machine has the code or when the schema has no equipment
    // table.
    if (!id || !def)
        return std::nullopt;
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?")
                              .arg(db.quoted(QStringLiteral("equipcode")), db.quoted(QStringLiteral("description")),
                                   db.quoted(def->name), db.rowIdColumn(*def)),
                          {*id});
    std::optional<MachinePlace> found;
    if (q.next()) {
        MachinePlace m;
        m.equipid = *id;
        m.code = q.value(0).toString().trimmed();
        m.description = q.value(1).toString().trimmed();
        // The parent line is empty because a machine stands at the top of the tree.
        m.place = placeOfWorkText(QString(), machineLineText(m.code, m.description));
        found = m;
    }
    // Releases the query's result set before the optional is returned.
    q.finish();
    return found;
}

QString placeOfWorkText(const QString &parentLine, const QString &ownLine)
{
    // Nothing is put between the two parts, and only the node's own line is trimmed. For example
    // "PUMP 1" with "  SEAL " gives "PUMP 1SEAL".
    return parentLine + ownLine.trimmed();
}

} // namespace tamsel
