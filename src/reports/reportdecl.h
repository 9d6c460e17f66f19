#pragma once
// A report as data: the table and index it walks, its columns (field, title, position, width,
// alignment, how the value is shown), the filter over the report parameters, the title with
// the parameters filled in, the orientation, whether filtered rows count as skipped and the
// page-break rule.  One walk per layout (list, card, grouped) serves every declaration, from
// the screen's cursor on its index or from the fast read path for long reports; it resets and
// keeps the two counters, passes filtered rows over and breaks pages between records.  A body
// that needs code of its own is a small function on the same page engine instead.

#include "reports/reportlayouts.h"
#include "reports/reportrun.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>
#include <variant>

namespace tamsel {
class Database;
class TableCursor;
}

namespace tamsel::reports {

class ReportTables;

// How a field's value is shown in its cell.
enum class Display {
    Text,      // as the screens show it: dates in the date style, flags "True"/"False"
    Trimmed,   // the same with trailing blanks removed (TrimTrailing)
    Money,     // a number with two decimals
    HoursMinutes,   // a duration in HR.MIN with its two decimals ("1.30", never "1.3": 1 h 30 min)
    ServiceYears,       // a hire date as whole years of service and " Years"; empty without a valid date
    ServiceYearsBlank,  // the same years followed by one blank
};

// A report parameter, as a filter compares it or a title shows it.
enum class Param {
    None,
    FromKey,       // ReportFromKey (YYYYMMDD)
    ToKey,         // ReportToKey
    Choice,        // ReportChoice
    AltChoice,     // ReportAltChoice
    EquipId,       // ReportEquipId
    EquipCode,     // ReportEquipCode
    TodayKey,      // the key of TodayText
    TomorrowKey,   // the key of the day after TodayText
};

// The report parameters as one run reads them (from the session when the body starts).
struct ParamValues {
    QString fromKey, toKey, choice, altChoice, equipCode, todayKey, tomorrowKey;
    qint64 equipId = 0;
    // A run of labels: the sheet by name (empty: the default), the first position on it, and
    // the codes printed (none: every machine or item).
    QString labelLayout;
    int labelStart = 1;
    QStringList labelCodes;
    static ParamValues fromSession();
    QString text(Param p) const;
};

// A value worked out from fields of the row read as whole numbers (no value counts 0), such
// as the stock-level difference and message: the fields, in the order the rule takes them.
struct WholeNumberRule {
    QStringList fields;
    std::function<QString(const QVector<qint64> &numbers)> rule;
    explicit operator bool() const { return bool(rule); }
};

// A column printed from another table's row: the row's own field (`ColumnDecl::field`) is the
// key of a nearest-key search on that table's index (the first row whose key is equal or
// greater, as the screens' finds land), and `field` of the row found is printed; an empty
// text when no row has that key or a greater one.  An alarm's machine description is one.
struct LookupDecl {
    QString table;                 // empty: no lookup
    QString index;
    QString field;                 // the field printed from the row found
    int copy = 0;                  // which of the report's cursors on that table
    bool isSet() const { return !table.isEmpty(); }
};

struct ColumnDecl {
    QString field;                 // the field printed; empty with `param`: a parameter's value
    QString title;                 // the column title on page 1
    double position = TabNext;     // inches from the left edge, or TabNext
    double width = 1.0;
    Justify justify = Justify::Left;
    Display display = Display::Text;
    int maxChars = 0;              // only the first characters (0: all)
    Param param = Param::None;     // a parameter printed in every row instead of a field
    WholeNumberRule worked;        // with no field: the value this rule works out
    QString orField;               // when the field shows nothing but blanks: this field, shown alike
    LookupDecl lookup = {};        // list reports: print a field of the row this one's field finds
};

enum class FilterTest {
    Equals,        // trimmed field text == parameter, exact and case-sensitive
    UpperEquals,   // the trimmed field text in capitals == parameter (the parameter as it is)
    DateOn,        // DateKey of the field == parameter
    DateBetween,   // parameter <= DateKey of the field <= second parameter, both ends included
    FlagSet,       // the flag is true
    FlagNotSet,    // the flag is false or has no value
    IdEquals,      // the field as a whole number == parameter
};

struct FilterDecl {
    FilterTest test;
    QString field;
    Param param = Param::None;
    Param param2 = Param::None;   // DateBetween: the upper end
};

// Where the rows come from.
enum class ReadPath {
    Cursor,   // the starting screen's cursor on the table, in the order of the index it stands on
    Fast,     // Database::select in the index's order, reading only the fields the report uses
};

// A memo printed under each row of a list in a boxed cell of its own: its heading on the
// first line, then each line of the field, trimmed.
struct MemoDecl {
    QString field;
    QString heading;
    double position = 0.8;
    double width = 5.1;
};

struct ListDecl {
    QString table;
    QString index;
    int cursorCopy = 0;              // which of the screen's cursors on the table (equipment has two)
    QVector<ColumnDecl> columns;
    QVector<MemoDecl> memos;         // under each row, in order (at most two)
    int blankLinesAfterRow = 0;      // empty lines that close each record
    QVector<FilterDecl> filters;     // every one must hold
    bool countSkipped = false;       // filtered rows add to RecordsSkipped
    int linesLeftRule = 5;           // a new page when fewer lines are left and more rows follow
    bool printTitles = true;
    int blankLinesAfterTitles = 1;   // the empty lines under the column titles
    bool shadeRows = true;
    ReadPath path = ReadPath::Cursor;
};

struct CardLine {
    QString label;
    QString field;
    Display display = Display::Trimmed;
    bool memo = false;   // printed line by line in the memo cell (the label, if any, on its own line)
};

struct CardDecl {
    QString table;
    QString index;
    CardLayout layout;               // cells, blank lines after a card, page-break rule, skipped rule
    QVector<CardLine> lines;
    QVector<FilterDecl> filters;
    ReadPath path = ReadPath::Cursor;
    bool currentRecordOnly = false;  // only the record the cursor stands on (counted as one), not moved
};

// An outer table, and for each outer row the inner rows whose link field equals its key.
struct GroupDecl {
    QString outerTable, outerIndex;
    int outerCopy = 0;
    QVector<ColumnDecl> outerColumns;
    QVector<FilterDecl> outerFilters;
    QString innerTable, innerIndex;
    QVector<ColumnDecl> innerColumns;
    QVector<FilterDecl> innerFilters;
    QString outerKey, innerLink;     // inner rows kept when the trimmed texts are equal
    bool countInnerRows = false;     // RecordsProcessed + 1 per inner row, else per group
    bool shadeInnerRows = false;
    bool firstInnerOnOuterLine = false;
    int linesLeftRule = 5;
    ReadPath path = ReadPath::Cursor;
};

// A body that needs code: runs on the page engine with the report's tables.  A rule of the
// business that prints (the PM issue run) is such a body, supplied from the layer above.
using BodyFunction = std::function<void(PageEngine &, ReportTables &, const ParamValues &)>;
// Rows a report writes before it prints them: run once the output was chosen, before the body.
using WriteFunction = std::function<void(ReportTables &, const ParamValues &)>;

struct ReportDecl {
    QString title;   // a title template: see fillTitle
    Orientation orientation = Orientation::Portrait;
    std::variant<std::monostate, ListDecl, CardDecl, GroupDecl, BodyFunction> body;
    WriteFunction write;             // empty: the report writes nothing
    bool noFooter = false;
    bool noHeader = false;           // a body that prints its own heading (the PM sheet)
    // Printed only by a rule of the business that supplies the body (the PM sheets of an issue
    // run): the report cannot run on its own.
    bool bodyFromRule = false;
    bool presetPrinter = false;      // the output options start on the printer (the sheets)
    // A run of labels on a sheet: the screen that starts it asks first which sheet and from
    // which position (ParamValues::labelLayout, labelStart).
    bool asksLabelSheet = false;
    double headerDatePosition = 0.5;
    double headerPageNumberEnd = 8.0;
    bool titleOnDateLine = false;    // the title centred on the date line (the listing for one supplier)
    // The cursor whose record a title's {record:field} names (the record it stands on when the
    // report starts); empty: the body's own table.
    QString recordTable, recordIndex;
    // A rule that picks the record a title's {record:field} names instead of a cursor (today's
    // log entry): the text of `field` of the record it picks.
    std::function<QString(ReportTables &, const ParamValues &, const QString &field)> pickedRecord;
    bool hasBody() const { return body.index() != 0; }
};

// ---------------------------------------------------------------- titles

// What a title template may name: {from} {to} {date} (the keys as dates in the date style;
// {date} is the from key), {choice}, {alt}, {picked} (the trimmed text of the box that started
// the report), {today}, {tomorrow}, and {record:field} (a field of the record printed).  The
// rest of the template is printed as it is, brackets and blanks included.
struct TitleValues {
    ParamValues params;
    QString picked;
    std::function<QString(const QString &field)> record;
};
// The filled title; names the template holds that are not above go to `unknown` (and are
// left as they are).
QString fillTitle(const QString &tmpl, const TitleValues &values, QStringList *unknown = nullptr);
// The names a template uses ("from", "record:log_date" ...).
QStringList titleNames(const QString &tmpl);

// ---------------------------------------------------------------- walks

// The fields a declaration reads: its columns' fields (those a worked-out value reads too), its
// memos' fields, its filters' fields and its link, once each.
QStringList fieldsRead(const ListDecl &d);
QStringList fieldsRead(const CardDecl &d);

// One row of a source, by the position of the field in the list the source was asked for.
class RecordView {
public:
    virtual ~RecordView() = default;
    virtual QString text(int column) const = 0;     // as the screens show it
    virtual QString stored(int column) const = 0;   // as stored, as text (dates YYYY-MM-DD)
    virtual bool isNull(int column) const = 0;
    virtual qint64 integer(int column) const = 0;
    virtual double number(int column) const = 0;
};
using RecordFn = std::function<void(const RecordView &)>;

// Every row of the cursor from its first (controls not following meanwhile; the cursor left on
// its first row, the controls following again).
void walkCursor(TableCursor &cursor, const QStringList &fields, const RecordFn &fn);
// The one record the cursor stands on (nothing when it has none); the cursor is not moved.
void withCurrentRecord(TableCursor &cursor, const QStringList &fields, const RecordFn &fn);
// Every row of a table in the order of one of its indexes, straight through the store, reading
// `fields` only; `where` (may be empty) narrows it with bound values.
void walkFast(Database &db, const QString &table, const QString &index, const QStringList &fields,
              const QString &where, const QVariantList &binds, const RecordFn &fn);

// Does a row pass the filters?  `columns` gives each filter's field position in the row.
bool passes(const QVector<FilterDecl> &filters, const QVector<int> &columns, const RecordView &row,
            const ParamValues &params);
// The text a column shows for a row.  `position` is where its field is in the row; a worked-out
// value reads its fields at `worked` (in the order of its rule's fields); a column with a field
// to fall back on (`orField`) finds it last in `worked`.
QString cellText(const ColumnDecl &column, int position, const RecordView &row, const ParamValues &params,
                 const QVector<int> &worked = {});

// The layout bodies over a declaration.
void printList(PageEngine &engine, const ListDecl &decl, ReportTables &tables, const ParamValues &params);
void printCards(PageEngine &engine, const CardDecl &decl, ReportTables &tables, const ParamValues &params);
void printGroups(PageEngine &engine, const GroupDecl &decl, ReportTables &tables, const ParamValues &params);
// A list's rows as CSV: a header of the field names (a parameter column by its title, memos
// last), the rows that pass the filters, dates and money as stored, the rest as printed.
QByteArray listCsv(const ListDecl &decl, ReportTables &tables, const ParamValues &params, qint64 *rows = nullptr);

// The table and index of the record a report's title names ({record:field}): the record its
// cursor stands on as the report starts.  Empty when the title names no record or a rule picks
// it (`pickedRecord`).
struct RecordSource {
    QString table, index;
    bool isSet() const { return !table.isEmpty(); }
};
RecordSource recordSource(const ReportDecl &decl);

// The whole report: title filled from the session's parameters (or `params` when given), the
// company name, the rows it writes, the body.  The tables must outlive the run.
Report reportFromDecl(const ReportDecl &decl, ReportTables &tables, const QString &picked = QString(),
                      const std::optional<ParamValues> &params = std::nullopt);

} // namespace tamsel::reports
