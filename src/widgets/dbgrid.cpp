/*
 * Shows a TableCursor's rows as a Qt table model. Rows are read in pages of PageRows, and at most
 * MaxPages pages are kept in a most-recently-used cache. The cursor's current row is always read
 * live from the cursor. The cursor's scrolled, stateChanged and posted signals either reset the
 * cache or repaint just the old and new current rows. DbGrid keeps its selection on the model's
 * current row, and moves the cursor when the user picks another row. Cell edits go through
 * setData, which moves the cursor, puts it into edit or insert, and sets the field from the text.
 */
#include "widgets/dbgrid.h"
#include "widgets/fieldlink.h"
#include "app/helpers.h"
#include <QHeaderView>
#include <algorithm>

namespace tamsel {

DbGridModel::DbGridModel(QObject *parent) : QAbstractTableModel(parent) {}

void DbGridModel::bind(TableCursor *cursor)
{
    // Drops every connection from the old cursor to this model, so its signals no longer reach it.
    if (m_cursor)
        disconnect(m_cursor, nullptr, this, nullptr);
    m_cursor = cursor;
    if (cursor) {
        connect(cursor, &TableCursor::scrolled, this, &DbGridModel::onScrolled);
        connect(cursor, &TableCursor::stateChanged, this, &DbGridModel::onStateChanged);
        connect(cursor, &TableCursor::fieldChanged, this, &DbGridModel::onFieldChanged);
        connect(cursor, &TableCursor::posted, this, &DbGridModel::onPosted);
    }
    m_fetches = 0;
    m_rowsFetched = 0;
    // Column names are matched again against the new cursor, and the pages read from the old one
    // are dropped.
    setColumns(m_columns);
}

void DbGridModel::setColumns(const QList<GridColumn> &columns)
{
    QVector<int> at;
    for (const auto &c : columns) {
        // A name the cursor lacks throws before the model changes, so the old columns stay. With
        // no cursor every index is -1.
        const int i = m_cursor ? m_cursor->columnOf(c.field) : -1;
        if (m_cursor && i < 0)
            throw CursorError(QString("The table %1 has no field named \"%2\".").arg(m_cursor->tableName(), c.field));
        at << i;
    }
    beginResetModel();
    m_columns = columns;
    m_columnIndex = at;
    endResetModel();
    resetAll();
}

QVariant DbGridModel::filterValue() const
{
    return m_cursor && m_cursor->isOpen() ? m_cursor->filterValue() : QVariant();
}

bool DbGridModel::insertRowShown() const
{
    return m_cursor && m_cursor->state() == TableCursor::State::Insert;
}

void DbGridModel::resetAll()
{
    beginResetModel();
    m_pages.clear();
    m_recent.clear();
    // While the cursor inserts, recordCount includes the new row. m_count leaves it out and
    // rowCount adds it back as the last row. With 10 records counted during an insert, m_count is
    // 9 and the insert row is row 9.
    m_inserting = insertRowShown();
    m_count = 0;
    if (m_cursor && m_cursor->isOpen() && !m_columns.isEmpty()) {
        // If counting fails, the error is shown and the grid shows no rows.
        reportErrors([&] { m_count = m_cursor->recordCount() - (m_inserting ? 1 : 0); });
        // The filter in force is kept so onScrolled can tell when the view has changed.
        m_lastFilter = filterValue();
    }
    endResetModel();
    // Runs after the reset, so the view already has the new row count when currentRowMoved
    // arrives.
    locateCurrent();
}

void DbGridModel::locateCurrent()
{
    int row = -1;
    if (m_cursor && m_cursor->isOpen() && !m_columns.isEmpty()) {
        if (m_inserting) {
            // The row being inserted is the one after all stored rows.
            row = int(m_count);
        } else if (!m_cursor->isEmpty()) {
            // A row the grid itself moved to is known without asking the cursor to count.
            const int known = m_currentRow;
            // Only a page already cached is checked, so this test never reads the table. If the
            // row id there matches the cursor, the costly recNo is skipped.
            const Row *r = known >= 0 && known < storedRows() && m_pages.contains(known / PageRows) ? rowAt(known) : nullptr;
            if (r && r->rowId == m_cursor->rowId())
                row = known;
            else
                reportErrors([&] { row = int(m_cursor->recNo()) - 1; });
        }
    }
    m_currentRow = row;
    // Emitted even when the row is unchanged, so DbGrid's selection is put back on the cursor's
    // row.
    emit currentRowMoved(row);
}

void DbGridModel::onScrolled()
{
    if (!m_cursor || !m_cursor->isOpen()) {
        resetAll();
        return;
    }
    qint64 count = -1;
    reportErrors([&] { count = m_cursor->recordCount() - (insertRowShown() ? 1 : 0); });
    const QVariant f = filterValue();
    // Counts as moved when the filter value or its nullness differs. This is not checked on an
    // empty view or during an insert.
    const bool filterMoved = !m_cursor->isEmpty() && !insertRowShown()
                             && (f != m_lastFilter || f.isNull() != m_lastFilter.isNull());
    // A new count, a change of insert state or a moved filter invalidates the cached pages.
    // Otherwise only the two affected rows are repainted.
    if (count != m_count || insertRowShown() != m_inserting || filterMoved) {
        resetAll();
        return;
    }
    const int old = m_currentRow;
    locateCurrent();
    // A cached row at the cursor's position with another row id means the pages are stale.
    if (m_currentRow >= 0 && m_currentRow < storedRows() && m_pages.contains(m_currentRow / PageRows)) {
        const Row *r = rowAt(m_currentRow);
        if (r && r->rowId != m_cursor->rowId()) {
            // The view changed under the grid (another copy's rows): read it again.
            resetAll();
            return;
        }
    }
    const int last = columnCount() - 1;
    if (old >= 0 && old < rowCount())
        emit dataChanged(index(old, 0), index(old, last));
    if (m_currentRow >= 0)
        emit dataChanged(index(m_currentRow, 0), index(m_currentRow, last));
}

void DbGridModel::onStateChanged() { onScrolled(); }

void DbGridModel::onFieldChanged(int)
{
    // The current row is read live from the cursor, so a field change only needs it repainted.
    if (m_currentRow >= 0 && m_currentRow < rowCount())
        emit dataChanged(index(m_currentRow, 0), index(m_currentRow, columnCount() - 1));
}

void DbGridModel::onPosted()
{
    // A written row may have moved in the index order: read the pages again as painted.
    resetAll();
}

void DbGridModel::reload() { resetAll(); }

int DbGridModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // One extra row shows while inserting.
    return int(m_count) + (m_inserting ? 1 : 0);
}

int DbGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

const DbGridModel::Row *DbGridModel::rowAt(int row) const
{
    // Gives nullptr out of range, and also for a position past the end of a short page.
    if (row < 0 || row >= storedRows())
        return nullptr;
    const Page &p = page(row / PageRows);
    const size_t at = size_t(row % PageRows);
    return at < p.rows.size() ? &p.rows[at] : nullptr;
}

const DbGridModel::Page &DbGridModel::page(int number) const
{
    auto it = m_pages.find(number);
    if (it != m_pages.end()) {
        // Moves a cache hit to the front of the recency list.
        m_recent.remove(number);
        m_recent.push_front(number);
        return *it;
    }
    Page p;
    fetchPage(number, p);
    // Evicts the least recently used pages until there is room, so the cache never holds more than
    // MaxPages pages.
    while (int(m_recent.size()) >= MaxPages) {
        m_pages.remove(m_recent.back());
        m_recent.pop_back();
    }
    m_recent.push_front(number);
    return *m_pages.insert(number, std::move(p));
}

// A page is read next to a neighbouring page already in hand when there is one (no rows are
// skipped over), else counted from the nearer end of the view.
void DbGridModel::fetchPage(int number, Page &out) const
{
    // n is cut to the rows left in the view. For instance, were PageRows 50 with 120 rows, page 2
    // starts at 100 and reads 20.
    const qint64 start = qint64(number) * PageRows;
    const int n = int(std::min<qint64>(PageRows, m_count - start));
    if (!m_cursor || n <= 0)
        return;
    bool reverse = false;
    const auto before = m_pages.constFind(number - 1);
    const auto after = m_pages.constFind(number + 1);
    // m_fetches and m_rowsFetched count reads only; the grid's results do not depend on them.
    ++m_fetches;
    // Only the grid's own columns are read (never the pictures or memos it does not show).
    QVector<int> shown;
    for (int c : m_columnIndex)
        if (c >= 0)
            shown << c;
    reportErrors([&] {
        // A full page before this one lets reading carry on after its last row. Otherwise a cached
        // page after it is read backwards from its first row. If neither is in hand, the read
        // starts from the nearer end. In the example above, no rows follow page 2, so it is read
        // from the end at offset 0. Backward reads are reversed into view order.
        if (before != m_pages.constEnd() && before->rows.size() == size_t(PageRows)) {
            out.rows = m_cursor->readAfter(&before->rows.back(), n, shown);
        } else if (after != m_pages.constEnd() && !after->rows.empty()) {
            out.rows = m_cursor->readBefore(&after->rows.front(), n, shown);
            reverse = true;
        } else if (start <= m_count - (start + n)) {
            out.rows = m_cursor->readAt(start, n, false, shown);
        } else {
            out.rows = m_cursor->readAt(m_count - (start + n), n, true, shown);
            reverse = true;
        }
    });
    if (reverse)
        std::reverse(out.rows.begin(), out.rows.end());
    m_rowsFetched += qint64(out.rows.size());
}

QVariant DbGridModel::data(const QModelIndex &index, int role) const
{
    // Alignment is answered even without a cursor or a field index.
    if (index.isValid() && role == Qt::TextAlignmentRole && index.column() < m_columns.size())
        return int(m_columns[index.column()].alignment);
    if (!index.isValid() || !m_cursor || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const int column = m_columnIndex.value(index.column(), -1);
    if (column < 0)
        return QVariant();
    const FieldDef &fd = m_cursor->def().fields[size_t(column)];
    QVariant v;
    // The current row comes from the cursor itself, so text typed and not yet posted shows in the
    // grid.
    if (index.row() == m_currentRow && m_cursor->isOpen() && (m_inserting || !m_cursor->isEmpty())) {
        v = m_cursor->rawValue(column);   // the row in hand, with what is being typed
    } else {
        const Row *r = rowAt(index.row());
        if (!r)
            return QVariant();
        v = r->values[column];
    }
    // Money shows as on the fields ("$8.40"); an edited cell starts from the plain number.
    if (role == Qt::DisplayRole && fd.type == FieldType::Currency && !v.isNull() && !v.toString().isEmpty()) {
        bool number = false;
        const double amount = v.toDouble(&number);
        if (number)
            return moneyText(amount);
    }
    const QString text = displayTextOf(fd, v);
    const int decimals = m_columns[index.column()].decimals;
    // A fixed-decimals column reformats the field's text as a number, for example "1.3" with 2
    // decimals shows "1.30".
    if (decimals >= 0 && !text.trimmed().isEmpty())
        return NumberText(NumberFromText(text.trimmed()), decimals);
    return text;
}

QVariant DbGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns[section].title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DbGridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Editability is set per column by its readOnly flag.
    if (index.isValid() && index.column() < m_columns.size() && !m_columns[index.column()].readOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

bool DbGridModel::moveCursorTo(int row)
{
    if (!m_cursor || !m_cursor->isOpen() || row < 0 || row >= rowCount())
        return false;
    // Selecting the row already current writes nothing.
    if (row == m_currentRow)
        return true;
    // Typed controls are written before the cursor leaves the row. When they are refused, the
    // cursor stays.
    if (!FieldLink::updateRecord(m_cursor))
        return false;
    return reportErrors([&] {
        postPendingEdit(m_cursor);   // writes a changed row through its rule (or drops an untouched one) first
        const Row *r = rowAt(row);
        if (!r)
            throw CursorError("That record is no longer there.");
        const qint64 id = r->rowId;
        // Set before the move, so the scrolled signal from gotoRowId finds this row in its cached
        // page and skips recNo.
        m_currentRow = row;
        // The row has gone from the table: the grid is read again, and the error makes this return
        // false.
        if (!m_cursor->gotoRowId(id)) {
            m_currentRow = -1;
            resetAll();
            throw CursorError("That record is no longer there.");
        }
    });
}

bool DbGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // The cursor must be on the edited row before the field is set.
    if (!moveCursorTo(index.row()))
        return false;
    const int column = m_columnIndex.value(index.column(), -1);
    const GridColumn &shown = m_columns[index.column()];
    return reportErrors([&] {
        TableCursor &c = *m_cursor;
        // A cell is a control like any other: the screen's rules on changes and new rows apply.
        if (c.state() == TableCursor::State::Browse) {
            checkChange(&c);
            if (c.isEmpty()) {
                checkInsert(&c);
                c.insert();
            } else {
                c.edit();
            }
        }
        try {
            c.field(column).setAsString(value.toString());
        } catch (const FieldValueError &e) {
            // The field's error is shown against the column's title.
            throw CursorError(e.textFor(shown.title.trimmed()));
        }
        if (shown.edited)
            shown.edited();
    });
}

// ====================================================================== DbGrid

DbGrid::DbGrid(QWidget *parent) : QTableView(parent), m_model(new DbGridModel(this))
{
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // No editing until setColumns finds a column that is not read-only.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row height from the font, with a few pixels of padding.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(false);
    setWordWrap(false);
    connect(m_model, &DbGridModel::currentRowMoved, this, &DbGrid::followCursor);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &DbGrid::onCurrentChanged);
}

void DbGrid::bind(TableCursor *cursor) { m_model->bind(cursor); }

void DbGrid::setColumns(const QList<GridColumn> &columns)
{
    m_model->setColumns(columns);
    bool editable = false;
    for (int i = 0; i < columns.size(); ++i) {
        setColumnWidth(i, columns[i].width);
        editable = editable || !columns[i].readOnly;
    }
    setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                   | QAbstractItemView::AnyKeyPressed
                             : QAbstractItemView::NoEditTriggers);
}

void DbGrid::setHelpText(const QString &text) { tamsel::setHelpText(this, text); }

void DbGrid::followCursor(int row)
{
    // The flag keeps onCurrentChanged from treating this selection change as a user move of the
    // cursor.
    m_following = true;
    if (row < 0) {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    } else {
        // The current column is kept when the row follows the cursor.
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        const QModelIndex at = m_model->index(row, column);
        selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(at);
    }
    m_following = false;
}

void DbGrid::onCurrentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // Moves within the same row, and those made while following, do not move the cursor.
    if (m_following || !current.isValid() || (previous.isValid() && current.row() == previous.row()))
        return;
    if (current.row() == m_model->currentRow())
        return;
    // When the move is refused, the selection snaps back to the row the cursor is still on.
    if (!m_model->moveCursorTo(current.row()))
        followCursor(m_model->currentRow());
}

} // namespace tamsel
