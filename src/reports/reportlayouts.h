#pragma once
// The layouts the report bodies share, so a body only names its columns and feeds records:
// the list (a title row on page 1, one shaded row per record), the card (label and value
// cells, memo lines under them) and the grouped layout (an outer value, its inner rows).
// Each resets the two session counters, counts, and breaks pages only between records.
// A layout is a walk that records are offered to one at a time (ListWalk, CardWalk,
// GroupWalk): the row sources push into it, so the same walk serves a source read ahead
// (printListBody and its twins) and one that hands over rows as the store reads them.

#include "reports/pageengine.h"

#include <QStringList>
#include <QVector>
#include <functional>

namespace tamsel {
class TableCursor;
}

namespace tamsel::reports {

// The inner margin of every report cell, hundredths of an inch.
constexpr int CellMargin = 5;

struct Column {
    QString title;
    double width = 1.0;
    Justify justify = Justify::Left;
    double position = TabNext;   // inches from the left edge, or TabNext
};

// ClearTabs, then one cell per column (boxed with boxBits, the common margin, no shade).
void defineColumns(PageEngine &engine, const QVector<Column> &columns, int boxBits = BoxAll);
// The column titles, one per cell, then an empty line.
void printTitleRow(PageEngine &engine, const QVector<Column> &columns);
// Resets RecordsProcessed and RecordsSkipped.
void resetRecordCounters();

// One record offered to a layout.  skip = the report's filter passed it over.
struct ListRow {
    QStringList fields;
    bool skip = false;
};
// Fills the next record and returns true, or returns false at the end of the table.
using RowSource = std::function<bool(ListRow &)>;

// A cell of its own for a memo printed under each row of a list (cell sets 2 and 3; the
// row's cells are set 1).
struct MemoCell {
    double position = 0.8;
    double width = 5.1;
    int boxBits = BoxAll;
};

struct ListLayout {
    QVector<Column> columns;
    int linesLeftRule = 5;       // a new page when fewer lines are left and more records follow
    bool countSkipped = false;   // add filtered records to RecordsSkipped
    bool printTitles = true;
    int boxBits = BoxAll;
    QVector<MemoCell> memoCells;   // at most two
    int blankLinesAfterRow = 0;    // empty lines that close each record
};

// The common list body: counters to 0, the columns, the title row (page 1 only) and an empty
// line, then each record that passes as one row shaded by its line number.
void printListBody(PageEngine &engine, const ListLayout &layout, const RowSource &next);

// A list source over rows already in memory (tests, small code lists).
RowSource rowsFrom(const QVector<ListRow> &rows);

// The list walk: begin() resets the counters, defines the cells and prints the title row;
// then each record is offered: arrive() first (the page-break rule of the row before, now
// that a record follows), then skipped() or a row (startRow, cell ..., endRow).  A row with
// memos under it ends its line with endLine(), prints each memo (memo) and ends with
// endRecord(); the row's shade stays in force for its memo lines.
class ListWalk {
public:
    ListWalk(PageEngine &engine, const ListLayout &layout, bool shadeRows = true, int blankLinesAfterTitles = 1);
    void begin();
    void arrive();
    void skipped();
    void startRow();
    void cell(const QString &text) { m_engine.PrintTab(text); }
    void endRow() { endLine(); endRecord(); }
    void endLine();
    // Memo n of the layout: its heading on a line, then each line of the text, trimmed.
    void memo(int n, const QString &heading, const QString &text);
    void endRecord();
    void offer(const ListRow &row);   // arrive, then skipped or the whole row
private:
    PageEngine &m_engine;
    const ListLayout &m_layout;
    bool m_shade;
    int m_blankLinesAfterTitles;
    bool m_breakPending = false;
};

// ---------------------------------------------------------------- cards

struct CardField {
    QString label;
    QString value;
    bool memo = false;   // the value is printed line by line (each trimmed) in the memo cell
};
struct CardRecord {
    QVector<CardField> fields;
    bool skip = false;
};
using CardSource = std::function<bool(CardRecord &)>;

struct CardLayout {
    double left = 0.5;            // the label cell
    double labelWidth = 2.0;
    double valueWidth = 5.0;      // the value cell, next to the label
    bool memoFromLeft = false;    // memo lines from the card's left edge (incident cards)
    double memoWidth = 0;         // 0: to the right edge of the value cell
    int blankLinesAfter = 1;      // two on incident cards
    int linesLeftRule = 18;       // 12 on supplier cards
    bool countSkipped = false;
    bool shadeRows = false;
    bool closingRule = false;     // the 200-dash rule, centred, on a line of its own ends each card
    // The page-break rule is tested before the empty lines that end a card, which then open the
    // next page, and the card is counted after them (supplier cards).
    bool breakBeforeBlankLines = false;
};

// Card body: set 1 = boxed label + value cells, set 2 = one unboxed memo cell.  A card that
// does not fit in what is left of a page goes on over the next page, the footer kept clear.
void printCardBody(PageEngine &engine, const CardLayout &layout, const CardSource &next);

// The card walk: begin() resets the counters and saves the two cell sets; each record is
// offered with arrive(), then skipped() or its lines (line, memo) and endCard().
class CardWalk {
public:
    CardWalk(PageEngine &engine, const CardLayout &layout);
    void begin();
    void arrive();
    void skipped();
    void line(const QString &label, const QString &value);
    void memo(const QString &label, const QString &text);
    void endCard();
    void end();
    void offer(const CardRecord &card);
private:
    void closeCard();   // the empty lines and the count
    PageEngine &m_engine;
    const CardLayout &m_layout;
    bool m_breakPending = false;
    bool m_closePending = false;
};

// Memo text as lines, each trimmed, without the empty lines at its end.
QStringList memoLines(const QString &text);

// ---------------------------------------------------------------- groups

struct GroupRecord {
    QStringList outerFields;   // printed into the outer cells
    RowSource rows;            // the inner rows of this group
    bool skip = false;
};
using GroupSource = std::function<bool(GroupRecord &)>;

struct GroupLayout {
    QVector<Column> outerColumns;
    QVector<Column> innerColumns;
    std::function<void(PageEngine &)> titles;   // optional title rows on page 1
    int linesLeftRule = 5;
    bool countInnerRows = true;   // RecordsProcessed + 1 per inner row, else per group
    bool countSkipped = false;
    bool shadeInnerRows = true;
    bool firstInnerOnOuterLine = false;   // the first inner row shares the outer row's line
};

void printGroupedBody(PageEngine &engine, const GroupLayout &layout, const GroupSource &next);

// The grouped walk: begin() resets the counters and saves set 1 (outer) and set 2 (inner);
// each outer record is offered with arrive(), then skipped() or startGroup(outer fields),
// its inner rows (innerRow / innerSkipped) and endGroup().
class GroupWalk {
public:
    GroupWalk(PageEngine &engine, const GroupLayout &layout);
    void begin();
    void arrive();
    void skipped();
    void startGroup(const QStringList &outerFields);
    void innerSkipped();
    void startInnerRow();
    void cell(const QString &text) { m_engine.PrintTab(text); }
    void endInnerRow();
    void innerRow(const QStringList &fields);
    void endGroup();
private:
    PageEngine &m_engine;
    const GroupLayout &m_layout;
    bool m_breakPending = false;
    bool m_onOuterLine = false;
};

// ---------------------------------------------------------------- cursors

// While a body walks a screen's cursor: the controls stop following it and it starts at the
// first record; afterwards they follow it again and it stands on its first record.
class CursorScan {
public:
    explicit CursorScan(TableCursor &cursor);
    ~CursorScan();
    CursorScan(const CursorScan &) = delete;
    CursorScan &operator=(const CursorScan &) = delete;
private:
    TableCursor &m_cursor;
};

// A list source over a cursor: each record the cursor stands on, from its first, filled by
// `fill`.  The caller brackets the scan with CursorScan.
RowSource cursorRows(TableCursor &cursor, std::function<void(TableCursor &, ListRow &)> fill);

// Lines kept free at the foot of a page for the record counter footer.
constexpr int FooterLines = 3;
// A record that runs to the foot of the page goes on over the next one: a new page when no
// more than the footer's lines are left.
void keepFooterClear(PageEngine &engine);

} // namespace tamsel::reports
