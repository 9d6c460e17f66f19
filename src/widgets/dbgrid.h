#pragma once
// A grid of rows of a table cursor's view, one column per chosen field.
//
// The grid never loads the whole table.  Its model knows the number of rows from the
// cursor (one COUNT) and reads the rows the view actually paints, a page of 64 at a
// time, by position in the cursor's index order with read-only queries of its own:
// "LIMIT 64 OFFSET n" counted from whichever end of the view is nearer, or, when the
// neighbouring page is already in hand, by seeking past that page's last (or before its
// first) key.  At most 64 pages are kept (least recently used pages are dropped), so a
// million-row table costs a few pages of memory however far the user scrolls.  The row
// in hand is always shown from the cursor itself, so what is typed shows at once; a new
// row being inserted is shown as an extra last row until it is posted.
//
// The model reads its rows through the cursor (readAfter/readBefore/readAt), so it sees the
// same view: the same index order, the same master link or fixed filter.
//
// The grid follows the cursor (the row in hand is selected and scrolled into view) and a
// click on a row moves the cursor there, after settling the row being edited
// (postPendingEdit).  A cell typed into asks the cursor's change and insert guards first,
// and a text the field cannot take is reported under the column's title.

#include "data/tablecursor.h"
#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QTableView>
#include <functional>
#include <list>

namespace tamsel {

struct GridColumn {
    QString field;
    QString title;
    int width = 100;
    bool readOnly = true;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    int decimals = -1;   // a number shown with this many decimals (HR.MIN: "1.30"); -1 as stored
    // Run after a cell of this column was written into the row in hand (a rule the field's
    // own control runs on leaving it, such as working out a line total).
    std::function<void()> edited = {};
};

class DbGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int PageRows = 64;
    static constexpr int MaxPages = 64;

    explicit DbGridModel(QObject *parent = nullptr);

    void bind(TableCursor *cursor);
    TableCursor *cursor() const { return m_cursor; }
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // The row (0-based) the cursor stands on, -1 when none.
    int currentRow() const { return m_currentRow; }
    // Moves the cursor to a row of the grid; false (after an error box) when refused.
    bool moveCursorTo(int row);
    // Reads everything again (rows other copies of the program changed).
    void reload();

    // Queries run to read rows, and rows read, since the model was bound: the grid reads
    // only what is painted.
    int fetchCount() const { return m_fetches; }
    qint64 rowsFetched() const { return m_rowsFetched; }

signals:
    void currentRowMoved(int row);

private:
    using Row = TableCursor::ViewRow;
    struct Page {
        std::vector<Row> rows;
    };

    void onScrolled();
    void onStateChanged();
    void onFieldChanged(int column);
    void onPosted();
    void resetAll();
    void locateCurrent();
    QVariant filterValue() const;
    const Row *rowAt(int row) const;
    const Page &page(int number) const;
    void fetchPage(int number, Page &out) const;
    bool insertRowShown() const;
    int storedRows() const { return int(m_count); }

    QPointer<TableCursor> m_cursor;
    QList<GridColumn> m_columns;
    QVector<int> m_columnIndex;        // field position of each grid column
    QVariant m_lastFilter;
    qint64 m_count = 0;                // stored rows in the view
    bool m_inserting = false;
    int m_currentRow = -1;

    mutable QHash<int, Page> m_pages;
    mutable std::list<int> m_recent;  // most recently used first
    mutable int m_fetches = 0;
    mutable qint64 m_rowsFetched = 0;
};

class DbGrid : public QTableView {
    Q_OBJECT
public:
    explicit DbGrid(QWidget *parent = nullptr);

    void bind(TableCursor *cursor);
    void setColumns(const QList<GridColumn> &columns);
    DbGridModel *gridModel() const { return m_model; }
    void setHelpText(const QString &text);

private:
    void followCursor(int row);
    void onCurrentChanged(const QModelIndex &current, const QModelIndex &previous);

    DbGridModel *m_model;
    bool m_following = false;
};

} // namespace tamsel
