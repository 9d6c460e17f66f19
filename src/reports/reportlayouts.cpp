#include "reports/reportlayouts.h"

#include "app/helpers.h"
#include "app/session.h"

#include <memory>

namespace tamsel::reports {

void defineColumns(PageEngine &engine, const QVector<Column> &columns, int boxBits)
{
    engine.ClearTabs();
    for (const Column &c : columns)
        engine.SetTab(c.position, c.justify, c.width, CellMargin, boxBits, 0);
}

void printTitleRow(PageEngine &engine, const QVector<Column> &columns)
{
    for (const Column &c : columns)
        engine.PrintTab(c.title);
    engine.CrLf();
    engine.CrLf();
}

void resetRecordCounters()
{
    session().RecordsProcessed = 0;
    session().RecordsSkipped = 0;
}

namespace {

// The scan every layout shares: filtered records are passed over (and counted when asked),
// each printed record is followed by the page-break rule, which looks one record ahead.
template <typename Record, typename Print>
void scan(PageEngine &engine, const std::function<bool(Record &)> &next, int linesLeftRule, bool countSkipped,
          bool countPrinted, Print print)
{
    if (!next)
        return;
    Record current;
    bool have = next(current);
    while (have) {
        if (current.skip) {
            if (countSkipped)
                ++session().RecordsSkipped;
            current = Record{};
            have = next(current);
            continue;
        }
        print(current);
        if (countPrinted)
            ++session().RecordsProcessed;
        Record following;
        const bool more = next(following);
        if (more && engine.LinesLeft() < linesLeftRule)
            engine.NewPage();
        current = std::move(following);
        have = more;
    }
}

} // namespace

void printListBody(PageEngine &engine, const ListLayout &layout, const RowSource &next)
{
    resetRecordCounters();
    defineColumns(engine, layout.columns, layout.boxBits);
    if (layout.printTitles)
        printTitleRow(engine, layout.columns);
    scan<ListRow>(engine, next, layout.linesLeftRule, layout.countSkipped, true, [&](const ListRow &row) {
        engine.ShadeRowByLine();
        for (const QString &field : row.fields)
            engine.PrintTab(field);
        engine.CrLf();
    });
}

RowSource rowsFrom(const QVector<ListRow> &rows)
{
    auto index = std::make_shared<int>(0);
    return [rows, index](ListRow &row) {
        if (*index >= rows.size())
            return false;
        row = rows[(*index)++];
        return true;
    };
}

// ------------------------------------------------------------------ cards

namespace {

// A record that runs to the foot of the page goes on over the next one.
void keepFooterClear(PageEngine &engine)
{
    if (engine.LinesLeft() <= FooterLines)
        engine.NewPage();
}

QStringList memoLines(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = t.split(QLatin1Char('\n'));
    for (QString &l : lines)
        l = TrimTrailing(l);
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

void printCardBody(PageEngine &engine, const CardLayout &layout, const CardSource &next)
{
    resetRecordCounters();
    // Set 1: boxed label and value cells.
    engine.ClearTabs();
    engine.SetTab(layout.left, Justify::Left, layout.labelWidth, CellMargin, BoxAll, 0);
    engine.SetTab(TabNext, Justify::Left, layout.valueWidth, CellMargin, BoxAll, 0);
    engine.SaveTabs(1);
    // Set 2: one unboxed wide cell for memo lines.
    const double memoLeft = layout.memoFromLeft ? layout.left : layout.left + layout.labelWidth;
    const double memoRight = layout.left + layout.labelWidth + layout.valueWidth;
    const double memoWidth = layout.memoWidth > 0 ? layout.memoWidth : memoRight - memoLeft;
    engine.ClearTabs();
    engine.SetTab(memoLeft, Justify::Left, memoWidth, CellMargin, BoxNone, 0);
    engine.SaveTabs(2);

    scan<CardRecord>(engine, next, layout.linesLeftRule, layout.countSkipped, true, [&](const CardRecord &card) {
        for (const CardField &field : card.fields) {
            keepFooterClear(engine);
            engine.RestoreTabs(1);
            if (layout.shadeRows)
                engine.ShadeRowByLine();
            if (!field.memo) {
                engine.PrintTab(field.label);
                engine.PrintTab(field.value);
                engine.CrLf();
                continue;
            }
            if (!field.label.isEmpty()) {
                engine.PrintTab(field.label);
                engine.CrLf();
            }
            for (const QString &line : memoLines(field.value)) {
                keepFooterClear(engine);
                engine.RestoreTabs(2);
                engine.PrintTab(line);
                engine.CrLf();
            }
        }
        for (int i = 0; i < layout.blankLinesAfter; ++i)
            engine.CrLf();
    });
    engine.RestoreTabs(1);
}

// ------------------------------------------------------------------ groups

void printGroupedBody(PageEngine &engine, const GroupLayout &layout, const GroupSource &next)
{
    resetRecordCounters();
    defineColumns(engine, layout.innerColumns);
    engine.SaveTabs(2);
    defineColumns(engine, layout.outerColumns);
    engine.SaveTabs(1);
    if (layout.titles)
        layout.titles(engine);

    scan<GroupRecord>(engine, next, layout.linesLeftRule, layout.countSkipped, !layout.countInnerRows,
                      [&](const GroupRecord &group) {
                          engine.RestoreTabs(1);
                          if (layout.shadeInnerRows)
                              engine.SetTabShade(0);
                          for (const QString &field : group.outerFields)
                              engine.PrintTab(field);
                          engine.CrLf();
                          if (group.rows) {
                              ListRow row;
                              while (group.rows(row)) {
                                  if (row.skip) {
                                      if (layout.countSkipped)
                                          ++session().RecordsSkipped;
                                  } else {
                                      keepFooterClear(engine);
                                      engine.RestoreTabs(2);
                                      if (layout.shadeInnerRows)
                                          engine.ShadeRowByLine();
                                      for (const QString &field : row.fields)
                                          engine.PrintTab(field);
                                      engine.CrLf();
                                      if (layout.countInnerRows)
                                          ++session().RecordsProcessed;
                                  }
                                  row = ListRow{};
                              }
                          }
                          engine.CrLf();
                      });
}

} // namespace tamsel::reports
