/*
 * Turns a report declaration into a runnable Report and prints its body. Each list, card or group
 * body first lists the fields it reads, case-insensitively and without duplicates, and resolves
 * each column, filter, memo and link to a position in that list. It then walks the rows, either
 * through a cursor's view a page at a time or through a SQL select in the index's order. Each row
 * reaches a single offer callback as a RecordView; the callback calls the layout walk's arrive,
 * then skipped or the row's cells, in that order. Lookup columns share one cache per run and put
 * their cursors back on their own index when the run ends. reportFromDecl fills the title when the
 * report is built and wraps the body in closures that take the parameters again when they run.
 */
#include "reports/reportdecl.h"
#include "app/csvfile.h"

#include "app/helpers.h"
#include "app/session.h"
#include "data/database.h"
#include "data/tablecursor.h"
#include "reports/peoplereports.h"
#include "reports/reporttables.h"

#include <QHash>
#include <QRegularExpression>
#include <map>

namespace tamsel::reports {

// ------------------------------------------------------------------ parameters

ParamValues ParamValues::fromSession()
{
    // Takes the session's report parameters as they stand at this call.
    const Session &s = session();
    ParamValues p;
    p.fromKey = s.ReportFromKey;
    p.toKey = s.ReportToKey;
    p.choice = s.ReportChoice;
    p.altChoice = s.ReportAltChoice;
    p.equipId = s.ReportEquipId;
    p.equipCode = s.ReportEquipCode;
    // today and tomorrow are date keys of the day this is called, which filters compare against.
    const QString today = TodayText();
    p.todayKey = DateKey(today);
    p.tomorrowKey = DateKey(DatePlusDays(today, 1));
    return p;
}

QString ParamValues::text(Param p) const
{
    // The text a filter or a parameter column compares or prints; EquipId becomes decimal text, so
    // IdEquals can compare it with QString::number of the record's integer.
    switch (p) {
    case Param::None: return QString();
    case Param::FromKey: return fromKey;
    case Param::ToKey: return toKey;
    case Param::Choice: return choice;
    case Param::AltChoice: return altChoice;
    case Param::EquipId: return QString::number(equipId);
    case Param::EquipCode: return equipCode;
    case Param::TodayKey: return todayKey;
    case Param::TomorrowKey: return tomorrowKey;
    }
    // Reached only for a value outside the enumerators listed; it gives empty text.
    return QString();
}

// ------------------------------------------------------------------ titles

namespace {

const QRegularExpression &titleName()
{
    // Matches "{name}" or "{name:Word}", where name is lower-case letters only; group 1 is the
    // inside without braces, so "{record:Code}" gives "record:Code", while "{From}" or "{ from }"
    // is not matched and stays as literal text.
    static const QRegularExpression re(QStringLiteral("\\{([a-z]+(?::[A-Za-z_0-9]+)?)\\}"));
    return re;
}

} // namespace

QStringList titleNames(const QString &tmpl)
{
    // Names in template order, duplicates kept, as group 1 of each match.
    QStringList names;
    for (auto it = titleName().globalMatch(tmpl); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

QString fillTitle(const QString &tmpl, const TitleValues &values, QStringList *unknown)
{
    // at is where the text after the previous match starts; each match copies the literal text
    // before it, then replaces the placeholder.
    QString out;
    qsizetype at = 0;
    for (auto it = titleName().globalMatch(tmpl); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(tmpl).mid(at, m.capturedStart() - at);
        at = m.capturedEnd();
        const QString name = m.captured(1);
        const ParamValues &p = values.params;
        // "from" and "date" both print the from key as a date, so a one-day title can read
        // "{date}".
        if (name == QLatin1String("from") || name == QLatin1String("date"))
            out += DateFromKey(p.fromKey);
        else if (name == QLatin1String("to"))
            out += DateFromKey(p.toKey);
        else if (name == QLatin1String("choice"))
            out += p.choice;
        else if (name == QLatin1String("alt"))
            out += p.altChoice;
        else if (name == QLatin1String("picked"))
            out += values.picked;
        else if (name == QLatin1String("today"))
            out += TodayText();
        else if (name == QLatin1String("tomorrow"))
            out += DatePlusDays(TodayText(), 1);
        else if (name.startsWith(QLatin1String("record:")) && values.record)
            out += values.record(name.mid(7));
        else {
            // A record placeholder with no record function is known but cannot be filled, so only
            // truly unknown names are reported; for example "{today} {bogus}" prints today's date,
            // keeps "{bogus}" and appends "bogus" to unknown.
            if (unknown && !name.startsWith(QLatin1String("record:")))
                unknown->append(name);
            // An unfilled placeholder is kept verbatim, braces included.
            out += m.captured(0);
        }
    }
    // The literal tail after the last placeholder, or the whole template when there is none.
    out += QStringView(tmpl).mid(at);
    return out;
}

// ------------------------------------------------------------------ sources

namespace {

void addField(QStringList &fields, const QString &name)
{
    // Empty names are skipped, and "Code" after "CODE" shares the first one's slot, so every
    // position refers to one distinct field.
    if (!name.isEmpty() && !fields.contains(name, Qt::CaseInsensitive))
        fields << name;
}

int positionOf(const QStringList &fields, const QString &name)
{
    // Returns -1 for an empty or absent name; callers treat a negative position as no field, which
    // gives blank text or 0.
    for (int i = 0; i < fields.size(); ++i)
        if (!name.isEmpty() && fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVector<int> positionsOf(const QStringList &fields, const QVector<ColumnDecl> &columns)
{
    // One position per column, in column order; a column with no field of its own, worked or
    // parameter, gets -1.
    QVector<int> p;
    for (const ColumnDecl &c : columns)
        p << positionOf(fields, c.field);
    return p;
}

// Where each column finds the fields it reads besides its own: its worked-out value's fields,
// then the field it falls back on (empty for the other columns).
QVector<QVector<int>> workedPositionsOf(const QStringList &fields, const QVector<ColumnDecl> &columns)
{
    QVector<QVector<int>> p;
    for (const ColumnDecl &c : columns) {
        QVector<int> at;
        for (const QString &f : c.worked.fields)
            at << positionOf(fields, f);
        // orField goes last because cellText takes worked.last() as its fallback position.
        if (!c.orField.isEmpty())
            at << positionOf(fields, c.orField);
        p << at;
    }
    return p;
}

QVector<int> positionsOf(const QStringList &fields, const QVector<FilterDecl> &filters)
{
    QVector<int> p;
    // One position per filter, in filter order, matching the index passes uses.
    for (const FilterDecl &f : filters)
        p << positionOf(fields, f.field);
    return p;
}

QStringList fieldsOf(const QVector<ColumnDecl> &columns, const QVector<FilterDecl> &filters,
                     const QString &extra = QString())
{
    // The order sets the positions: each column's field, its worked fields and fallback, then the
    // filters' fields, then the extra key or link field; a filter on a column's field reuses that
    // column's slot.
    QStringList fields;
    for (const ColumnDecl &c : columns) {
        addField(fields, c.field);
        for (const QString &w : c.worked.fields)
            addField(fields, w);
        addField(fields, c.orField);
    }
    for (const FilterDecl &f : filters)
        addField(fields, f.field);
    addField(fields, extra);
    return fields;
}

class CursorView : public RecordView {
public:
    CursorView(TableCursor &cursor, const QStringList &fields) : m_cursor(cursor)
    {
        for (const QString &f : fields) {
            const int column = cursor.columnOf(f);
            if (column < 0)
                throw DbError(QStringLiteral("The report reads %1.%2, which is not there.").arg(cursor.tableName(), f));
            m_columns << column;
        }
    }
    QString text(int c) const override { return m_cursor.field(m_columns[c]).asString(); }
    QString stored(int c) const override
    {
        const Field f = m_cursor.field(m_columns[c]);
        // A null field is stored as empty text rather than the null variant's string.
        return f.isNull() ? QString() : f.value().toString();
    }
    bool isNull(int c) const override { return m_cursor.field(m_columns[c]).isNull(); }
    qint64 integer(int c) const override { return m_cursor.field(m_columns[c]).asInteger(); }
    double number(int c) const override { return m_cursor.field(m_columns[c]).asFloat(); }

private:
    TableCursor &m_cursor;
    QVector<int> m_columns;
};

// The rows of a cursor's view read a page at a time without moving it (only the fields the
// report uses, no digests), each value read as the cursor's own fields read it.
class ViewRowsView : public RecordView {
public:
    // Column numbers are resolved once, and a missing field throws before any page is read; the
    // field definitions let text show each value as the cursor's own fields would.
    ViewRowsView(TableCursor &cursor, const QStringList &fields)
    {
        for (const QString &f : fields) {
            const int column = cursor.columnOf(f);
            if (column < 0)
                throw DbError(QStringLiteral("The report reads %1.%2, which is not there.").arg(cursor.tableName(), f));
            m_columns << column;
            m_defs << &cursor.def().fields[size_t(column)];
        }
    }
    const QVector<int> &columns() const { return m_columns; }
    // Set by walkCursor before each callback, and it must be set before any read.
    const TableCursor::ViewRow *row = nullptr;
    QString text(int c) const override { return displayText(*m_defs[c], value(c)); }
    QString stored(int c) const override { return isNull(c) ? QString() : value(c).toString(); }
    bool isNull(int c) const override
    {
        const QVariant &v = value(c);
        // An invalid variant and a null one both count as null, so integer and number give 0 for
        // either.
        return !v.isValid() || v.isNull();
    }
    qint64 integer(int c) const override
    {
        if (isNull(c))
            return 0;
        const QVariant &v = value(c);
        // A value held as text is trimmed and parsed, so " 12 " gives 12.
        return v.typeId() == QMetaType::QString ? WholeFromText(v.toString().trimmed()) : v.toLongLong();
    }
    double number(int c) const override
    {
        if (isNull(c))
            return 0.0;
        const QVariant &v = value(c);
        return v.typeId() == QMetaType::QString ? NumberFromText(v.toString().trimmed()) : v.toDouble();
    }

private:
    // Indexes the row's values by table column number, not by position c.
    const QVariant &value(int c) const { return row->values[m_columns[c]]; }
    QVector<int> m_columns;
    QVector<const FieldDef *> m_defs;
};

// Views one SQL result row whose column c is the c-th selected field: text shows dates and
// date-times from their ISO text, booleans as True or False, floats and currency to 15 significant
// digits (2.5 gives "2.5"), and pictures as "(Picture)"; stored is the raw text.
class FastView : public RecordView {
public:
    explicit FastView(QVector<FieldType> types) : m_types(std::move(types)) {}
    const Database::Row *row = nullptr;
    QString text(int c) const override
    {
        // A null value shows as empty text whatever its type.
        if (row->isNull(c))
            return QString();
        switch (m_types[c]) {
        case FieldType::Date: return DateTextFromIso(row->text(c));
        case FieldType::DateTime: return DateTimeTextFromIso(row->text(c));
        case FieldType::Boolean: return row->integer(c) != 0 ? QStringLiteral("True") : QStringLiteral("False");
        case FieldType::Float:
        case FieldType::Currency: return QString::number(row->number(c), 'g', 15);
        case FieldType::Image: return QStringLiteral("(Picture)");
        default: return row->text(c);
        }
    }
    QString stored(int c) const override { return row->text(c); }
    bool isNull(int c) const override { return row->isNull(c); }
    qint64 integer(int c) const override { return row->integer(c); }
    double number(int c) const override { return row->number(c); }

private:
    QVector<FieldType> m_types;
};

const TableDef &tableDef(const QString &table)
{
    // A table absent from the definitions throws DbError naming it, before any SQL is built.
    const TableDef *def = findTable(table);
    if (!def)
        throw DbError(QStringLiteral("The report reads the table %1, which is not there.").arg(table));
    return *def;
}

} // namespace

QStringList fieldsRead(const ListDecl &d)
{
    // Memo fields come after the columns' and filters', so memo positions never move the others.
    QStringList fields = fieldsOf(d.columns, d.filters);
    for (const MemoDecl &m : d.memos)
        addField(fields, m.field);
    return fields;
}

QStringList fieldsRead(const CardDecl &d)
{
    // Card lines first, then filter fields.
    QStringList fields;
    for (const CardLine &l : d.lines)
        addField(fields, l.field);
    for (const FilterDecl &f : d.filters)
        addField(fields, f.field);
    return fields;
}

void walkCursor(TableCursor &cursor, const QStringList &fields, const RecordFn &fn)
{
    // The rows of the cursor's view in its order, read a few hundred at a time beside it; the
    // cursor is left on its first row.
    constexpr int WalkRows = 512;
    // Built first so a missing field throws before any rows are read.
    ViewRowsView view(cursor, fields);
    CursorScan scan(cursor);
    // nullptr reads from the view's first row.
    std::vector<TableCursor::ViewRow> rows = cursor.readAfter(nullptr, WalkRows, view.columns());
    while (!rows.empty()) {
        for (const TableCursor::ViewRow &row : rows) {
            view.row = &row;
            fn(view);
        }
        // A page shorter than WalkRows is the last page, so no further read is made: 700 rows read
        // 512 then 188 and stop; exactly 1024 rows take a third read that comes back empty and
        // ends the loop.
        if (rows.size() < size_t(WalkRows))
            break;
        // Copied, because rows is replaced by the next read that continues after it.
        const TableCursor::ViewRow last = rows.back();
        rows = cursor.readAfter(&last, WalkRows, view.columns());
    }
}

void withCurrentRecord(TableCursor &cursor, const QStringList &fields, const RecordFn &fn)
{
    // The view is built even on an empty table, so a missing field still throws; fn runs once, or
    // never when the cursor has no record.
    const CursorView view(cursor, fields);
    if (!cursor.isEmpty())
        fn(view);
}

void walkFast(Database &db, const QString &table, const QString &index, const QStringList &fields,
              const QString &where, const QVariantList &binds, const RecordFn &fn)
{
    // Each field is checked against the table definition and selected by its quoted definition
    // name, so FastView's column c is the c-th requested field.
    const TableDef &def = tableDef(table);
    QStringList columns;
    QVector<FieldType> types;
    for (const QString &f : fields) {
        const FieldDef *fd = def.field(f);
        if (!fd)
            throw DbError(QStringLiteral("The report reads %1.%2, which is not there.").arg(def.name, f));
        columns << db.quoted(fd->name);
        types << fd->type;
    }
    // The order a cursor on the index walks in: its key, then the row number.
    const QString sql = QStringLiteral("SELECT %1 FROM %2%3%4")
                            .arg(columns.isEmpty() ? QStringLiteral("1") : columns.join(QStringLiteral(", ")),
                                 db.quoted(def.name), where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where,
                                 db.indexOrderSql(def, index));
    // One view for the whole select, re-pointed at each row before fn sees it.
    FastView view(types);
    db.select(sql, binds, [&](const Database::Row &row) {
        view.row = &row;
        fn(view);
    });
}

// ------------------------------------------------------------------ filters and cells

bool passes(const QVector<FilterDecl> &filters, const QVector<int> &columns, const RecordView &row,
            const ParamValues &params)
{
    // Every filter must pass (AND); an empty filter list passes every row, and the first failing
    // filter ends the test.
    for (int i = 0; i < filters.size(); ++i) {
        const FilterDecl &f = filters[i];
        const int c = columns[i];
        switch (f.test) {
        case FilterTest::Equals:
            // Trailing blanks are ignored on the record side only; case counts.
            if (TrimTrailing(row.text(c)) != params.text(f.param))
                return false;
            break;
        case FilterTest::UpperEquals:
            // Only the record's text is upper-cased, so the parameter must already be upper case
            // to match.
            if (UpperText(TrimTrailing(row.text(c))) != params.text(f.param))
                return false;
            break;
        case FilterTest::DateOn:
            // Compares the date key worked out of the stored ISO value, ignoring any time part
            // that DateKeyFromIso drops.
            if (DateKeyFromIso(row.stored(c)) != params.text(f.param))
                return false;
            break;
        case FilterTest::DateBetween: {
            const QString key = DateKeyFromIso(row.stored(c));
            // Inclusive at both ends, compared as text: a key equal to param or to param2 passes.
            if (key < params.text(f.param) || key > params.text(f.param2))
                return false;
            break;
        }
        case FilterTest::FlagSet:
            // Null and 0 both count as not set.
            if (row.isNull(c) || row.integer(c) == 0)
                return false;
            break;
        case FilterTest::FlagNotSet:
            // Passes on null or 0, the exact opposite of FlagSet.
            if (!row.isNull(c) && row.integer(c) != 0)
                return false;
            break;
        case FilterTest::IdEquals:
            // A null id never matches, even against an empty parameter.
            if (row.isNull(c) || QString::number(row.integer(c)) != params.text(f.param))
                return false;
            break;
        }
    }
    return true;
}

namespace {

QString shown(Display display, int maxChars, const RecordView &row, int position)
{
    // Money and HoursMinutes print two decimals and blank on null; ServiceYears adds " Years" and
    // ServiceYearsBlank a single space, both only when a years text came back.
    QString text;
    switch (display) {
    case Display::Text: text = row.text(position); break;
    case Display::Trimmed: text = TrimTrailing(row.text(position)); break;
    case Display::Money:
    case Display::HoursMinutes: text = row.isNull(position) ? QString() : NumberText(row.number(position), 2); break;
    case Display::ServiceYears:
    case Display::ServiceYearsBlank: {
        const QString years = yearsOfServiceText(row.text(position));
        if (!years.isEmpty())
            text = years + (display == Display::ServiceYears ? QStringLiteral(" Years") : QStringLiteral(" "));
        break;
    }
    }
    // The cut comes after any suffix, so with maxChars 5 "12 Years" prints "12 Ye"; 0 or less
    // means no limit.
    if (maxChars > 0 && text.size() > maxChars)
        text.truncate(maxChars);
    return text;
}

QVector<Column> layoutColumns(const QVector<ColumnDecl> &columns)
{
    QVector<Column> out;
    // Only the layout part of each column goes to the page; fields, displays and lookups stay with
    // the walk.
    for (const ColumnDecl &c : columns)
        out << Column{c.title, c.width, c.justify, c.position};
    return out;
}

} // namespace

QString cellText(const ColumnDecl &column, int position, const RecordView &row, const ParamValues &params,
                 const QVector<int> &worked)
{
    // A worked value: each of its fields is read as an integer, missing or null as 0, and the rule
    // turns the numbers into text, cut to maxChars.
    if (column.field.isEmpty() && column.worked) {
        QVector<qint64> numbers;
        for (int at : worked)
            numbers << (at < 0 || row.isNull(at) ? 0 : row.integer(at));
        QString text = column.worked.rule(numbers);
        return column.maxChars > 0 ? text.left(column.maxChars) : text;
    }
    // No field and no worked rule: the column prints a parameter, the same on every row.
    if (column.field.isEmpty()) {
        QString text = params.text(column.param);
        return column.maxChars > 0 ? text.left(column.maxChars) : text;
    }
    const QString text = shown(column.display, column.maxChars, row, position);
    // A blank or whitespace-only value falls back to orField, shown with the same display, when
    // that field was found; worked.last() is the orField position because workedPositionsOf
    // appends it last.
    if (!column.orField.isEmpty() && text.trimmed().isEmpty() && !worked.isEmpty() && worked.last() >= 0)
        return shown(column.display, column.maxChars, row, worked.last());
    return text;
}

// ------------------------------------------------------------------ the walks

namespace {

// The lookup columns of one run: each key is searched once, on the index the declaration
// names; the cursors stand where they stood, on their own index, when the run ends.
class Lookups {
public:
    explicit Lookups(ReportTables &tables) : m_tables(tables) {}
    ~Lookups()
    {
        // Each cursor used goes back to the index it had before its first lookup; a DbError is
        // swallowed here so cleanup never throws, and controls are enabled again either way.
        for (auto &[cursor, index] : m_used) {
            try {
                // The names are compared without case so an index already set is not set again.
                if (cursor->indexName().compare(index, Qt::CaseInsensitive) != 0)
                    cursor->setIndex(index);
            } catch (const DbError &) {
            }
            cursor->enableControls();
        }
    }
    QString text(const ColumnDecl &column, int position, const RecordView &row)
    {
        // An absent or null key field gives empty text without any search.
        if (position < 0 || row.isNull(position))
            return QString();
        const qint64 key = row.integer(position);
        const LookupDecl &l = column.lookup;
        // The cache key joins table, index, field and key, so the same number looked up in two
        // tables or fields never shares an entry.
        const QString cacheKey = l.table + QLatin1Char('|') + l.index + QLatin1Char('|') + l.field +
                                 QLatin1Char('|') + QString::number(key);
        auto hit = m_cache.constFind(cacheKey);
        if (hit != m_cache.constEnd())
            return *hit;
        TableCursor &cursor = m_tables.cursor(l.table, l.index, l.copy);
        // On first use of a cursor its own index is recorded and its controls disabled, once per
        // cursor and run, for the destructor to undo.
        if (!m_used.count(&cursor)) {
            m_used.emplace(&cursor, cursor.indexName());
            cursor.disableControls();
        }
        if (cursor.indexName().compare(l.index, Qt::CaseInsensitive) != 0)
            cursor.setIndex(l.index);
        QString text;
        // The field is read only when findNearest reports a record; otherwise the text stays
        // empty.
        if (cursor.findNearest(key)) {
            const Field f = cursor.field(l.field);
            switch (column.display) {
            case Display::Text: text = f.asString(); break;
            case Display::Trimmed: text = TrimTrailing(f.asString()); break;
            case Display::Money:
            case Display::HoursMinutes: text = f.isNull() ? QString() : NumberText(f.asFloat(), 2); break;
            default: text = f.asString(); break;
            }
            if (column.maxChars > 0 && text.size() > column.maxChars)
                text.truncate(column.maxChars);
        }
        // Misses are cached too, as empty text, so a key with no match is searched only once per
        // run.
        m_cache.insert(cacheKey, text);
        return text;
    }

private:
    ReportTables &m_tables;
    std::map<TableCursor *, QString> m_used;
    QHash<QString, QString> m_cache;
};

} // namespace

void printList(PageEngine &engine, const ListDecl &decl, ReportTables &tables, const ParamValues &params)
{
    // All positions are worked out once, before the walk, and each offered row is read by
    // position.
    const QStringList fields = fieldsRead(decl);
    const QVector<int> cells = positionsOf(fields, decl.columns);
    const QVector<QVector<int>> worked = workedPositionsOf(fields, decl.columns);
    const QVector<int> tests = positionsOf(fields, decl.filters);
    QVector<int> memos;
    ListLayout layout;
    layout.columns = layoutColumns(decl.columns);
    layout.linesLeftRule = decl.linesLeftRule;
    layout.countSkipped = decl.countSkipped;
    layout.printTitles = decl.printTitles;
    layout.blankLinesAfterRow = decl.blankLinesAfterRow;
    for (const MemoDecl &m : decl.memos) {
        // Memo cells are laid out once, and each memo's field position is kept in memos at the
        // same index.
        layout.memoCells << MemoCell{m.position, m.width, BoxAll};
        memos << positionOf(fields, m.field);
    }
    ListWalk walk(engine, layout, decl.shadeRows, decl.blankLinesAfterTitles);
    // Declared after walk, so its destructor puts the lookup cursors back when printList returns
    // or throws.
    Lookups lookups(tables);
    // begin comes before any row, and every record then calls arrive before skipped or startRow.
    walk.begin();
    const RecordFn offer = [&](const RecordView &row) {
        // arrive is called for every record, including those the filters drop, which are reported
        // with skipped.
        walk.arrive();
        if (!passes(decl.filters, tests, row, params)) {
            walk.skipped();
            return;
        }
        walk.startRow();
        for (int i = 0; i < decl.columns.size(); ++i)
            walk.cell(decl.columns[i].lookup.isSet() ? lookups.text(decl.columns[i], cells[i], row)
                                                     : cellText(decl.columns[i], cells[i], row, params, worked[i]));
        walk.endLine();
        for (int i = 0; i < decl.memos.size(); ++i)
            walk.memo(i, decl.memos[i].heading, memos[i] < 0 ? QString() : row.text(memos[i]));
        walk.endRecord();
    };
    // Cursor bodies read through the declared cursor copy's view; every other body is read by a
    // SQL select in the index's order, without a where clause.
    if (decl.path == ReadPath::Cursor)
        walkCursor(tables.cursor(decl.table, decl.index, decl.cursorCopy), fields, offer);
    else
        walkFast(tables.database(), decl.table, decl.index, fields, QString(), {}, offer);
}

QByteArray listCsv(const ListDecl &decl, ReportTables &tables, const ParamValues &params, qint64 *rows)
{
    const QStringList fields = fieldsRead(decl);
    const QVector<int> cells = positionsOf(fields, decl.columns);
    const QVector<QVector<int>> worked = workedPositionsOf(fields, decl.columns);
    const QVector<int> tests = positionsOf(fields, decl.filters);
    QVector<int> memos;
    for (const MemoDecl &m : decl.memos)
        memos << positionOf(fields, m.field);
    // Dates and money as stored; the rest as the report shows it.
    const TableDef &table = tableDef(decl.table);
    QVector<bool> stored;
    QStringList header;
    // Years of service are worked out of the hire date: the number, under the column's title.
    auto serviceYears = [](const ColumnDecl &c) {
        return c.display == Display::ServiceYears || c.display == Display::ServiceYearsBlank;
    };
    for (const ColumnDecl &c : decl.columns) {
        // Only plain field columns get a definition; lookup and computed columns never go out as
        // stored values.
        const FieldDef *fd = c.field.isEmpty() || c.lookup.isSet() ? nullptr : table.field(c.field);
        // Dates, date-times, money and hours go out as stored, so a spreadsheet gets the ISO date
        // or plain number; years of service never do, even on a date field.
        stored << (fd && !serviceYears(c) &&
                   (fd->type == FieldType::Date || fd->type == FieldType::DateTime || c.display == Display::Money ||
                    c.display == Display::HoursMinutes));
        // Header: a lookup column is named by the field it looks up, a computed or service-years
        // column by its trimmed title, and any other by the field's name in the table definition.
        header << (c.lookup.isSet()                      ? c.lookup.field
                   : c.field.isEmpty() || serviceYears(c) ? c.title.trimmed()
                                                          : (fd ? fd->name : c.field));
    }
    for (const MemoDecl &m : decl.memos)
        header << m.field;
    QByteArray out;
    // The header row is written first and is not counted in rows.
    appendCsvRecord(out, header);
    qint64 n = 0;
    Lookups lookups(tables);
    QStringList record;
    const RecordFn offer = [&](const RecordView &row) {
        // Rows the filters drop write nothing and are not counted.
        if (!passes(decl.filters, tests, row, params))
            return;
        record.clear();
        for (int i = 0; i < decl.columns.size(); ++i) {
            const ColumnDecl &c = decl.columns[i];
            // What a user typed is never taken for a formula by a spreadsheet.
            if (c.lookup.isSet())
                record << csvGuardedCell(lookups.text(c, cells[i], row));
            else if (stored[i])
                record << (row.isNull(cells[i]) ? QString() : row.stored(cells[i]));
            else if (serviceYears(c))
                record << yearsOfServiceText(row.text(cells[i]));
            else
                record << csvGuardedCell(cellText(c, cells[i], row, params, worked[i]));
        }
        // Memos follow the columns in the same order as their header names.
        for (int m : memos)
            record << (m < 0 ? QString() : csvGuardedCell(row.text(m)));
        appendCsvRecord(out, record);
        ++n;
    };
    if (decl.path == ReadPath::Cursor)
        walkCursor(tables.cursor(decl.table, decl.index, decl.cursorCopy), fields, offer);
    else
        walkFast(tables.database(), decl.table, decl.index, fields, QString(), {}, offer);
    // rows may be null when the caller needs no count.
    if (rows)
        *rows = n;
    return out;
}

void printCards(PageEngine &engine, const CardDecl &decl, ReportTables &tables, const ParamValues &params)
{
    // Each card line keeps its field position at the same index in lines.
    const QStringList fields = fieldsRead(decl);
    QVector<int> lines;
    for (const CardLine &l : decl.lines)
        lines << positionOf(fields, l.field);
    const QVector<int> tests = positionsOf(fields, decl.filters);
    CardWalk walk(engine, decl.layout);
    walk.begin();
    const RecordFn offer = [&](const RecordView &row) {
        walk.arrive();
        if (!passes(decl.filters, tests, row, params)) {
            walk.skipped();
            return;
        }
        for (int i = 0; i < decl.lines.size(); ++i) {
            const CardLine &l = decl.lines[i];
            // Memo lines print the full text; other lines go through shown with no length limit.
            if (l.memo)
                walk.memo(l.label, lines[i] < 0 ? QString() : row.text(lines[i]));
            else
                walk.line(l.label, lines[i] < 0 ? QString() : shown(l.display, 0, row, lines[i]));
        }
        walk.endCard();
    };
    // currentRecordOnly prints the one record the body's cursor stands on and takes precedence
    // over the read path.
    if (decl.currentRecordOnly)
        withCurrentRecord(tables.cursor(decl.table, decl.index), fields, offer);
    else if (decl.path == ReadPath::Cursor)
        walkCursor(tables.cursor(decl.table, decl.index), fields, offer);
    else
        walkFast(tables.database(), decl.table, decl.index, fields, QString(), {}, offer);
    // end closes the walk after the last card, including when no record passed or the table was
    // empty.
    walk.end();
}

void printGroups(PageEngine &engine, const GroupDecl &decl, ReportTables &tables, const ParamValues &params)
{
    // The outer key and inner link are added to the fields read even when no column shows them.
    const QStringList outerFields = fieldsOf(decl.outerColumns, decl.outerFilters, decl.outerKey);
    const QVector<int> outerCells = positionsOf(outerFields, decl.outerColumns);
    const QVector<QVector<int>> outerWorked = workedPositionsOf(outerFields, decl.outerColumns);
    const QVector<int> outerTests = positionsOf(outerFields, decl.outerFilters);
    const int keyAt = positionOf(outerFields, decl.outerKey);
    const QStringList innerFields = fieldsOf(decl.innerColumns, decl.innerFilters, decl.innerLink);
    const QVector<int> innerCells = positionsOf(innerFields, decl.innerColumns);
    const QVector<QVector<int>> innerWorked = workedPositionsOf(innerFields, decl.innerColumns);
    const QVector<int> innerTests = positionsOf(innerFields, decl.innerFilters);
    const int linkAt = positionOf(innerFields, decl.innerLink);
    // On the fast path the link is asked of the store, which then reads only the group's rows:
    // a whole number as it is; a text by its start, the key, and the rest is compared here
    // (the trailing blanks the comparison ignores are not the store's to judge).
    const FieldDef *link = tableDef(decl.innerTable).field(decl.innerLink);
    // Only whole-number link fields are bound as numbers; any other type is matched as text.
    const bool linkIsNumber = link && (link->type == FieldType::Integer || link->type == FieldType::AutoInc);
    // A link that the definition does not know never goes to the store, so every inner row is read
    // and then compared below.
    const bool linkInStore = decl.path == ReadPath::Fast && link;

    GroupLayout layout;
    layout.outerColumns = layoutColumns(decl.outerColumns);
    layout.innerColumns = layoutColumns(decl.innerColumns);
    layout.linesLeftRule = decl.linesLeftRule;
    layout.countInnerRows = decl.countInnerRows;
    layout.shadeInnerRows = decl.shadeInnerRows;
    layout.firstInnerOnOuterLine = decl.firstInnerOnOuterLine;
    GroupWalk walk(engine, layout);
    walk.begin();

    // Inner rows for one group: a numeric link is bound by value, so a key that is not a whole
    // number binds 0; a text link is matched by prefix, so key "AB" fetches "AB  " and "ABC", and
    // the check below drops "ABC".
    const auto innerRows = [&](const QString &key, const RecordFn &fn) {
        const QString column = link ? tables.database().quoted(link->name) : QString();
        if (linkInStore && linkIsNumber)
            walkFast(tables.database(), decl.innerTable, decl.innerIndex, innerFields, column + QStringLiteral(" = ?"),
                     {QVariant(key.toLongLong())}, fn);
        else if (linkInStore)
            walkFast(tables.database(), decl.innerTable, decl.innerIndex, innerFields,
                     QStringLiteral("substr(%1, 1, length(CAST(? AS VARCHAR))) = ?").arg(column), {QVariant(key), QVariant(key)}, fn);
        else if (decl.path == ReadPath::Fast)
            walkFast(tables.database(), decl.innerTable, decl.innerIndex, innerFields, QString(), {}, fn);
        else
            walkCursor(tables.cursor(decl.innerTable, decl.innerIndex), innerFields, fn);
    };
    // Groups follow the walk's order: arrive, then skipped or startGroup, inner rows, endGroup.
    const RecordFn offer = [&](const RecordView &outer) {
        walk.arrive();
        if (!passes(decl.outerFilters, outerTests, outer, params)) {
            walk.skipped();
            return;
        }
        QStringList texts;
        for (int i = 0; i < decl.outerColumns.size(); ++i)
            texts << cellText(decl.outerColumns[i], outerCells[i], outer, params, outerWorked[i]);
        // The group key is the outer row's text with trailing blanks cut; with no key field every
        // key is empty.
        const QString key = keyAt < 0 ? QString() : TrimTrailing(outer.text(keyAt));
        walk.startGroup(texts);
        innerRows(key, [&](const RecordView &inner) {
            // The exact check after the store's prefix match; with no link field every inner row
            // joins every group, and rows left out here are not reported as skipped.
            if (linkAt >= 0 && TrimTrailing(inner.text(linkAt)) != key)
                return;
            if (!passes(decl.innerFilters, innerTests, inner, params)) {
                // Only rows that belong to the group but fail the inner filters are reported with
                // innerSkipped.
                walk.innerSkipped();
                return;
            }
            walk.startInnerRow();
            for (int i = 0; i < decl.innerColumns.size(); ++i)
                walk.cell(cellText(decl.innerColumns[i], innerCells[i], inner, params, innerWorked[i]));
            walk.endInnerRow();
        });
        walk.endGroup();
    };
    // Only the outer read takes the declared cursor copy; cursor inner reads use the table's
    // cursor on the inner index.
    if (decl.path == ReadPath::Cursor)
        walkCursor(tables.cursor(decl.outerTable, decl.outerIndex, decl.outerCopy), outerFields, offer);
    else
        walkFast(tables.database(), decl.outerTable, decl.outerIndex, outerFields, QString(), {}, offer);
}

// ------------------------------------------------------------------ the report

RecordSource recordSource(const ReportDecl &decl)
{
    // A cursor's record is printed only when the title names some {record:...} placeholder.
    bool namesRecord = false;
    for (const QString &name : titleNames(decl.title))
        namesRecord = namesRecord || name.startsWith(QLatin1String("record:"));
    // Any picked-record rule takes precedence, so no cursor is used for the title.
    if (!namesRecord || decl.pickedRecord)
        return {};   // no record, or one a rule picks: no cursor's record is printed
    // An explicit record table wins; otherwise a list or card body's own table and index are used,
    // and group and function bodies give no source.
    if (!decl.recordTable.isEmpty())
        return {decl.recordTable, decl.recordIndex};
    if (const auto *list = std::get_if<ListDecl>(&decl.body))
        return {list->table, list->index};
    if (const auto *card = std::get_if<CardDecl>(&decl.body))
        return {card->table, card->index};
    return {};
}

Report reportFromDecl(const ReportDecl &decl, ReportTables &tables, const QString &picked,
                      const std::optional<ParamValues> &params)
{
    Report r;
    // The title takes the given parameters, or the session's as the report is built.
    TitleValues values{params.value_or(ParamValues::fromSession()), picked, {}};
    // {record:field}: the record the body's cursor stands on as the report starts.
    if (decl.pickedRecord)
        values.record = [&tables, pick = decl.pickedRecord, p = values.params](const QString &field) {
            return pick(tables, p, field);
        };
    else if (const RecordSource source = recordSource(decl); source.isSet())
        values.record = [&tables, source](const QString &field) {
            TableCursor &cursor = tables.cursor(source.table, source.index);
            // Read when the title is filled, from whatever record the cursor stands on then; an
            // empty table gives empty text.
            return cursor.isEmpty() ? QString() : cursor.field(field).asString();
        };
    // The title is filled once, here; names nothing can fill are left in it as they were written.
    r.title = fillTitle(decl.title, values);
    r.orientation = decl.orientation;
    r.companyName = companyName(tables);
    r.noFooter = decl.noFooter;
    r.noHeader = decl.noHeader;
    r.presetPrinter = decl.presetPrinter;
    r.headerDatePosition = decl.headerDatePosition;
    r.headerPageNumberEnd = decl.headerPageNumberEnd;
    r.titleOnDateLine = decl.titleOnDateLine;
    ReportTables *t = &tables;
    // The parameters as the body starts: the session's then, unless the run was given its own.
    auto now = [params] { return params.value_or(ParamValues::fromSession()); };
    if (decl.write)
        r.write = [write = decl.write, t, now] { write(*t, now()); };
    // A list body gets both pages and CSV, while cards and groups get pages only and a function
    // body is called as it stands; any other alternative leaves r.body unset.
    std::visit(
        [&](const auto &body) {
            using B = std::decay_t<decltype(body)>;
            if constexpr (std::is_same_v<B, ListDecl>) {
                r.body = [body, t, now](PageEngine &e) { printList(e, body, *t, now()); };
                r.csv = [body, t, now] { return listCsv(body, *t, now()); };
            }
            else if constexpr (std::is_same_v<B, CardDecl>)
                r.body = [body, t, now](PageEngine &e) { printCards(e, body, *t, now()); };
            else if constexpr (std::is_same_v<B, GroupDecl>)
                r.body = [body, t, now](PageEngine &e) { printGroups(e, body, *t, now()); };
            else if constexpr (std::is_same_v<B, BodyFunction>)
                r.body = [body, t, now](PageEngine &e) { body(e, *t, now()); };
        },
        decl.body);
    // Nothing has been printed or read yet apart from the title's values and the company name.
    return r;
}

} // namespace tamsel::reports
