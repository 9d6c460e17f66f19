#pragma once
// The shared builders every report family declares its reports with, and the table the
// declarations go in: a family's reports by their catalogue name ("department-listing").  A
// family's source is one such table; the catalogue takes each report's declaration from its
// family's table by name.
//
//   {"supplier-quick-list",
//    report("Supplier / Contractor Quick Listing", Orientation::Landscape,
//           list("supplier", "indexname", cells(0.2, {column("sup_name", "Suplier", 2), ...})))},

#include "reports/reportdecl.h"

#include <QString>
#include <map>
#include <utility>

namespace tamsel::reports {

// A family's declarations by catalogue name.
using ReportDecls = std::map<QString, ReportDecl>;

namespace build {

// A report: its title template, its orientation, its body (a list, cards, groups or a function).
template <typename Body>
ReportDecl report(const char *title, Orientation orientation, Body body)
{
    ReportDecl d;
    d.title = QString::fromLatin1(title);
    d.orientation = orientation;
    d.body = std::move(body);
    return d;
}

// A report whose body is not written yet: its title and orientation only.
inline ReportDecl titled(const char *title, Orientation orientation)
{
    ReportDecl d;
    d.title = QString::fromLatin1(title);
    d.orientation = orientation;
    return d;
}

// ---------------------------------------------------------------- columns

// A boxed cell printing a field, at a position (or TabNext: right after the one before).
inline ColumnDecl column(const char *field, const char *title, double position, double width,
                         Display display = Display::Text)
{
    ColumnDecl c;
    c.field = QString::fromLatin1(field);
    c.title = QString::fromLatin1(title);
    c.position = position;
    c.width = width;
    c.display = display;
    return c;
}

// A field shown without its trailing blanks, placed by `cells`.
inline ColumnDecl trimmed(const char *field, const char *title, double width)
{
    return column(field, title, TabNext, width, Display::Trimmed);
}

// A column that shows `field` where its own shows nothing but blanks (the stored frequency
// word, else the interval in days).
inline ColumnDecl orElse(ColumnDecl column, const char *field)
{
    column.orField = QString::fromLatin1(field);
    return column;
}

// A report parameter printed in every row.
inline ColumnDecl paramColumn(Param p, const char *title, double width)
{
    ColumnDecl c;
    c.title = QString::fromLatin1(title);
    c.width = width;
    c.param = p;
    return c;
}

// Cells from a first position, each next one right after the one before.
inline QVector<ColumnDecl> cells(double first, QVector<ColumnDecl> columns)
{
    for (int i = 0; i < columns.size(); ++i)
        columns[i].position = i == 0 ? first : TabNext;
    return columns;
}

// ---------------------------------------------------------------- filters and lists

inline FilterDecl test(FilterTest t, const char *field, Param p = Param::None, Param p2 = Param::None)
{
    return FilterDecl{t, QString::fromLatin1(field), p, p2};
}

inline ListDecl list(const char *table, const char *index, QVector<ColumnDecl> columns,
                     QVector<FilterDecl> filters = {})
{
    ListDecl l;
    l.table = QString::fromLatin1(table);
    l.index = QString::fromLatin1(index);
    l.columns = std::move(columns);
    l.filters = std::move(filters);
    return l;
}

// A memo under each row of a list: its heading, then its lines, in a boxed cell of its own.
inline MemoDecl memoUnder(const char *field, const char *heading, double position, double width)
{
    return MemoDecl{QString::fromLatin1(field), QString::fromLatin1(heading), position, width};
}

// ---------------------------------------------------------------- cards

// A label/value line of a card.
inline CardLine line(const char *label, const char *field, Display display = Display::Trimmed)
{
    return CardLine{QString::fromLatin1(label), QString::fromLatin1(field), display};
}

// A memo of a card, printed line by line without a label.
inline CardLine memo(const char *field) { return CardLine{QString(), QString::fromLatin1(field), Display::Text, true}; }

// Cards over a table: a boxed label cell at `left`, the value beside it.
inline CardDecl cards(const char *table, const char *index, double left, double labelWidth, double valueWidth,
                      QVector<CardLine> lines)
{
    CardDecl c;
    c.table = QString::fromLatin1(table);
    c.index = QString::fromLatin1(index);
    c.layout.left = left;
    c.layout.labelWidth = labelWidth;
    c.layout.valueWidth = valueWidth;
    c.lines = std::move(lines);
    return c;
}

} // namespace build

} // namespace tamsel::reports
