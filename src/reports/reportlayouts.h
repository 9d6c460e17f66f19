#pragma once
// The layouts the report bodies share, so a body only names its columns and feeds records:
// the list (a title row on page 1, one shaded row per record), the card (label and value
// cells, memo lines under them) and the grouped layout (an outer value, its inner rows).
// Each resets the two session counters, counts, and breaks pages only between records.

#include "reports/pageengine.h"

#include <QStringList>
#include <QVector>
#include <functional>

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

struct ListLayout {
    QVector<Column> columns;
    int linesLeftRule = 5;       // a new page when fewer lines are left and more records follow
    bool countSkipped = false;   // add filtered records to RecordsSkipped
    bool printTitles = true;
    int boxBits = BoxAll;
};

// The common list body: counters to 0, the columns, the title row (page 1 only) and an empty
// line, then each record that passes as one row shaded by its line number.
void printListBody(PageEngine &engine, const ListLayout &layout, const RowSource &next);

// A list source over rows already in memory (tests, small code lists).
RowSource rowsFrom(const QVector<ListRow> &rows);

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
};

// Card body: set 1 = boxed label + value cells, set 2 = one unboxed memo cell.  A card that
// does not fit in what is left of a page goes on over the next page, the footer kept clear.
void printCardBody(PageEngine &engine, const CardLayout &layout, const CardSource &next);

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
};

void printGroupedBody(PageEngine &engine, const GroupLayout &layout, const GroupSource &next);

// Lines kept free at the foot of a page for the record counter footer.
constexpr int FooterLines = 3;

} // namespace tamsel::reports
