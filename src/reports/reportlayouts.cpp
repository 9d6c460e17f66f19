/*
 * Drives a page engine through three report body shapes, each a walk that records are offered to
 * one at a time: ListWalk prints one row per record, CardWalk prints label and value lines with
 * memo lines under them, and GroupWalk prints an outer line followed by its inner rows. Each walk
 * defines its cell layouts in begin(), saves them as numbered tab sets, and restores the set it
 * needs before printing. All three share the session's processed and skipped counters. Each walk
 * holds back a record's page-break test until the next record arrives. pull() feeds a source's
 * records to a walk; rowsFrom and cursorRows build sources, and CursorScan brackets a walk over a
 * cursor.
 */
#include "reports/reportlayouts.h"

#include "app/helpers.h"
#include "app/session.h"
#include "data/tablecursor.h"

#include <memory>

namespace tamsel::reports {

void defineColumns(PageEngine &engine, const QVector<Column> &columns, int boxBits)
{
    // Clearing first makes these columns the only cells of the current set, in the order given.
    engine.ClearTabs();
    for (const Column &c : columns)
        engine.SetTab(c.position, c.justify, c.width, CellMargin, boxBits, 0);
}

void printTitleRow(PageEngine &engine, const QVector<Column> &columns)
{
    for (const Column &c : columns)
        engine.PrintTab(c.title);
    // The first CrLf ends the title line and the second leaves the empty line under it.
    engine.CrLf();
    engine.CrLf();
}

void resetRecordCounters()
{
    // Both counters live in the shared session, so each walk's begin() starts them from 0 for its
    // own report.
    session().RecordsProcessed = 0;
    session().RecordsSkipped = 0;
}

void keepFooterClear(PageEngine &engine)
{
    // A new page comes when FooterLines or fewer lines are left: with FooterLines 3, 3 lines left
    // starts a page and 4 lines left prints on.
    if (engine.LinesLeft() <= FooterLines)
        engine.NewPage();
}

namespace {

// The page-break rule of the record printed last, once another record follows.
void breakIfPending(PageEngine &engine, bool &pending, int linesLeftRule)
{
    // The test runs only after a record was printed and only once another record has arrived, so
    // the last record of a report never adds a page. With a rule of 5, 4 lines left break and 5 do
    // not. pending is cleared either way, so each printed record is tested once.
    if (pending && engine.LinesLeft() < linesLeftRule)
        engine.NewPage();
    pending = false;
}

// Pulls every record of a source and offers it to a walk.
template <typename Record, typename Offer>
void pull(const std::function<bool(Record &)> &next, Offer offer)
{
    // An unset source (an empty std::function) yields no records, as for a group without inner
    // rows.
    if (!next)
        return;
    // The record is default-built and reset after each offer, so a source that fills only some
    // members never passes on values from the record before.
    Record record;
    while (next(record)) {
        offer(record);
        record = Record{};
    }
}

} // namespace

// ------------------------------------------------------------------ lists

ListWalk::ListWalk(PageEngine &engine, const ListLayout &layout, bool shadeRows, int blankLinesAfterTitles)
    : m_engine(engine), m_layout(layout), m_shade(shadeRows), m_blankLinesAfterTitles(blankLinesAfterTitles)
{
}

void ListWalk::begin()
{
    resetRecordCounters();
    if (!m_layout.memoCells.isEmpty()) {
        // Each memo cell is a set of its own (2, 3); the row's cells are set 1.
        for (int i = 0; i < m_layout.memoCells.size() && i < 2; ++i) {
            const MemoCell &m = m_layout.memoCells[i];
            m_engine.ClearTabs();
            m_engine.SetTab(m.position, Justify::Left, m.width, CellMargin, m.boxBits, 0);
            m_engine.SaveTabs(2 + i);
        }
        // Set 1 is defined and saved last, so it is the active set when the titles and the first
        // row print. The loop gives a set to the first two memo cells only.
        defineColumns(m_engine, m_layout.columns, m_layout.boxBits);
        m_engine.SaveTabs(1);
    } else {
        // Without memo cells nothing is saved; the columns stay the engine's current tabs for the
        // whole walk.
        defineColumns(m_engine, m_layout.columns, m_layout.boxBits);
    }
    if (m_layout.printTitles) {
        for (const Column &c : m_layout.columns)
            m_engine.PrintTab(c.title);
        m_engine.CrLf();
        // printListBody uses the constructor default of one empty line here.
        for (int i = 0; i < m_blankLinesAfterTitles; ++i)
            m_engine.CrLf();
    }
}

void ListWalk::arrive()
{
    breakIfPending(m_engine, m_breakPending, m_layout.linesLeftRule);
}

void ListWalk::skipped()
{
    // Filtered records are counted only when the layout asks for it.
    if (m_layout.countSkipped)
        ++session().RecordsSkipped;
}

void ListWalk::startRow()
{
    // The shade is set before the first cell so the whole row, and any memo lines under it, take
    // it.
    if (m_shade)
        m_engine.ShadeRowByLine();
}

void ListWalk::endLine()
{
    m_engine.CrLf();
}

void ListWalk::memo(int n, const QString &heading, const QString &text)
{
    // Empty memo text gives no lines, so only the heading prints. n 0 uses set 2 and n 1 uses set
    // 3, as begin() saved them.
    QStringList lines = memoLines(text);
    lines.prepend(heading);
    for (const QString &l : lines) {
        // Checked per line, so a long memo runs on over the next page instead of into the footer.
        keepFooterClear(m_engine);
        m_engine.RestoreTabs(2 + n);
        m_engine.PrintTab(l);
        m_engine.CrLf();
    }
}

void ListWalk::endRecord()
{
    // A memo left its own set active; set 1 must be back before the next row's cells.
    if (!m_layout.memoCells.isEmpty())
        m_engine.RestoreTabs(1);
    for (int i = 0; i < m_layout.blankLinesAfterRow; ++i)
        m_engine.CrLf();
    ++session().RecordsProcessed;
    // This record's page-break test waits for the next record's arrive().
    m_breakPending = true;
}

void ListWalk::offer(const ListRow &row)
{
    // arrive() runs for skipped records too, so the previous row's pending break test is applied
    // as soon as any record follows it.
    arrive();
    if (row.skip) {
        skipped();
        return;
    }
    startRow();
    for (const QString &field : row.fields)
        cell(field);
    endRow();
}

void printListBody(PageEngine &engine, const ListLayout &layout, const RowSource &next)
{
    // Shading is on and one empty line follows the titles, the constructor defaults.
    ListWalk walk(engine, layout);
    walk.begin();
    pull<ListRow>(next, [&](const ListRow &row) { walk.offer(row); });
}

RowSource rowsFrom(const QVector<ListRow> &rows)
{
    // The position lives in a shared int, so copies of the returned std::function advance together
    // instead of each restarting at row 0. The rows are captured by value.
    auto index = std::make_shared<int>(0);
    return [rows, index](ListRow &row) {
        // With 3 rows, the fourth call and every later one return false.
        if (*index >= rows.size())
            return false;
        row = rows[(*index)++];
        return true;
    };
}

// ------------------------------------------------------------------ cards

QStringList memoLines(const QString &text)
{
    QString t = text;
    // CRLF is replaced first so that it makes one break, not two; any lone CR left over then
    // becomes a break of its own.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = t.split(QLatin1Char('\n'));
    for (QString &l : lines)
        l = TrimTrailing(l);
    // Example: "a \r\nb\r\r" splits to ["a ", "b", "", ""], is trimmed to ["a", "b", "", ""], and
    // ends as ["a", "b"]. Empty lines inside the text stay, and empty text gives an empty list.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

CardWalk::CardWalk(PageEngine &engine, const CardLayout &layout) : m_engine(engine), m_layout(layout) {}

void CardWalk::begin()
{
    resetRecordCounters();
    // Set 1: boxed label and value cells.
    m_engine.ClearTabs();
    // The value cell starts where the label cell ends (TabNext).
    m_engine.SetTab(m_layout.left, Justify::Left, m_layout.labelWidth, CellMargin, BoxAll, 0);
    m_engine.SetTab(TabNext, Justify::Left, m_layout.valueWidth, CellMargin, BoxAll, 0);
    m_engine.SaveTabs(1);
    // Set 2: one unboxed wide cell for memo lines.
    const double memoLeft = m_layout.memoFromLeft ? m_layout.left : m_layout.left + m_layout.labelWidth;
    const double memoRight = m_layout.left + m_layout.labelWidth + m_layout.valueWidth;
    const double memoWidth = m_layout.memoWidth > 0 ? m_layout.memoWidth : memoRight - memoLeft;
    m_engine.ClearTabs();
    m_engine.SetTab(memoLeft, Justify::Left, memoWidth, CellMargin, BoxNone, 0);
    // Set 2 is left active; line() and memo() restore the set they need each time.
    m_engine.SaveTabs(2);
}

void CardWalk::arrive()
{
    // The break test comes before the previous card is closed. With breakBeforeBlankLines, that
    // card's empty lines therefore fall at the top of the new page.
    breakIfPending(m_engine, m_breakPending, m_layout.linesLeftRule);
    if (m_closePending)
        closeCard();
}

void CardWalk::skipped()
{
    if (m_layout.countSkipped)
        ++session().RecordsSkipped;
}

void CardWalk::line(const QString &label, const QString &value)
{
    keepFooterClear(m_engine);
    m_engine.RestoreTabs(1);
    if (m_layout.shadeRows)
        m_engine.ShadeRowByLine();
    m_engine.PrintTab(label);
    m_engine.PrintTab(value);
    m_engine.CrLf();
}

void CardWalk::memo(const QString &label, const QString &text)
{
    keepFooterClear(m_engine);
    m_engine.RestoreTabs(1);
    if (m_layout.shadeRows)
        m_engine.ShadeRowByLine();
    // With an empty label no label line prints, and the memo lines follow the previous line
    // directly.
    if (!label.isEmpty()) {
        m_engine.PrintTab(label);
        m_engine.CrLf();
    }
    for (const QString &l : memoLines(text)) {
        keepFooterClear(m_engine);
        m_engine.RestoreTabs(2);
        m_engine.PrintTab(l);
        m_engine.CrLf();
    }
}

void CardWalk::endCard()
{
    if (m_layout.closingRule) {
        keepFooterClear(m_engine);
        m_engine.PrintCenter(RepeatChar(QLatin1Char('-'), 200), m_engine.GetPageWidth() / 2.0);
        m_engine.CrLf();
    }
    // The break test is armed before the empty lines, which come either now or from the next
    // arrive() or end().
    m_breakPending = true;
    if (m_layout.breakBeforeBlankLines)
        m_closePending = true;   // once it is known whether another card follows
    else
        closeCard();
}

void CardWalk::closeCard()
{
    m_closePending = false;
    for (int i = 0; i < m_layout.blankLinesAfter; ++i)
        m_engine.CrLf();
    ++session().RecordsProcessed;
}

void CardWalk::end()
{
    // The last card closes here because no arrive() follows it; no break test runs, since no
    // record follows.
    if (m_closePending)
        closeCard();
    // Leaves set 1 active for whatever prints after the body.
    m_engine.RestoreTabs(1);
}

void CardWalk::offer(const CardRecord &card)
{
    arrive();
    if (card.skip) {
        skipped();
        return;
    }
    for (const CardField &field : card.fields) {
        if (field.memo)
            memo(field.label, field.value);
        else
            line(field.label, field.value);
    }
    endCard();
}

void printCardBody(PageEngine &engine, const CardLayout &layout, const CardSource &next)
{
    CardWalk walk(engine, layout);
    walk.begin();
    pull<CardRecord>(next, [&](const CardRecord &card) { walk.offer(card); });
    // end() is needed to print and count a card whose close was deferred.
    walk.end();
}

// ------------------------------------------------------------------ groups

GroupWalk::GroupWalk(PageEngine &engine, const GroupLayout &layout) : m_engine(engine), m_layout(layout) {}

void GroupWalk::begin()
{
    resetRecordCounters();
    // The inner set 2 is saved first and the outer set 1 last, so set 1 is active when the
    // optional titles callback prints.
    defineColumns(m_engine, m_layout.innerColumns);
    m_engine.SaveTabs(2);
    defineColumns(m_engine, m_layout.outerColumns);
    m_engine.SaveTabs(1);
    if (m_layout.titles)
        m_layout.titles(m_engine);
}

void GroupWalk::arrive()
{
    breakIfPending(m_engine, m_breakPending, m_layout.linesLeftRule);
}

void GroupWalk::skipped()
{
    if (m_layout.countSkipped)
        ++session().RecordsSkipped;
}

void GroupWalk::startGroup(const QStringList &outerFields)
{
    m_engine.RestoreTabs(1);
    if (m_layout.shadeInnerRows)
        m_engine.SetTabShade(0);
    for (const QString &field : outerFields)
        m_engine.PrintTab(field);
    // The line is left open so that the first inner row's cells print on it.
    if (m_layout.firstInnerOnOuterLine)
        m_onOuterLine = true;
    else
        m_engine.CrLf();
}

void GroupWalk::innerSkipped()
{
    if (m_layout.countSkipped)
        ++session().RecordsSkipped;
}

void GroupWalk::startInnerRow()
{
    // While the outer line is open the footer test is skipped; a page break there would split the
    // outer cells from the inner row sharing their line.
    if (!m_onOuterLine)
        keepFooterClear(m_engine);
    m_engine.RestoreTabs(2);
    if (m_layout.shadeInnerRows)
        m_engine.ShadeRowByLine();
}

void GroupWalk::endInnerRow()
{
    m_engine.CrLf();
    // Any later inner row starts its own line and gets the footer test.
    m_onOuterLine = false;
    if (m_layout.countInnerRows)
        ++session().RecordsProcessed;
}

void GroupWalk::innerRow(const QStringList &fields)
{
    startInnerRow();
    for (const QString &field : fields)
        cell(field);
    endInnerRow();
}

void GroupWalk::endGroup()
{
    // The outer line still open (no inner row shared it) ends here; otherwise an empty line.
    m_engine.CrLf();
    m_onOuterLine = false;
    // Without per-row counting, each printed group counts once here.
    if (!m_layout.countInnerRows)
        ++session().RecordsProcessed;
    m_breakPending = true;
}

void printGroupedBody(PageEngine &engine, const GroupLayout &layout, const GroupSource &next)
{
    GroupWalk walk(engine, layout);
    walk.begin();
    pull<GroupRecord>(next, [&](const GroupRecord &group) {
        // A skipped group still triggers the previous group's pending break test.
        walk.arrive();
        if (group.skip) {
            walk.skipped();
            return;
        }
        walk.startGroup(group.outerFields);
        // Inner rows come from the group's own source. An unset rows source gives none, and
        // endGroup() still runs.
        pull<ListRow>(group.rows, [&](const ListRow &row) {
            if (row.skip)
                walk.innerSkipped();
            else
                walk.innerRow(row.fields);
        });
        walk.endGroup();
    });
}

// ------------------------------------------------------------------ cursors

RowSource cursorRows(TableCursor &cursor, std::function<void(TableCursor &, ListRow &)> fill)
{
    // The first call reads the record the cursor stands on (CursorScan moved it to the first);
    // each later call moves on before reading.
    auto started = std::make_shared<bool>(false);
    // The cursor is captured by reference, so it must outlive the returned source.
    return [&cursor, fill = std::move(fill), started](ListRow &row) {
        if (*started)
            cursor.next();
        else
            *started = true;
        // The source ends at eof or when the table has no records at all.
        if (cursor.eof() || cursor.isEmpty())
            return false;
        // Reset so that fill starts from an empty row with skip false.
        row = ListRow{};
        fill(cursor, row);
        return true;
    };
}

CursorScan::CursorScan(TableCursor &cursor) : m_cursor(cursor)
{
    // Controls are detached before the cursor moves, so screens do not follow the walk.
    m_cursor.disableControls();
    m_cursor.first();
}

CursorScan::~CursorScan()
{
    m_cursor.enableControls();
    // A destructor never throws: when the first record cannot be read (the server gone), the
    // cursor stays where the walk left it and its next move reports the failure.
    try {
        m_cursor.first();
    } catch (const Error &) {
    }
}

} // namespace tamsel::reports
