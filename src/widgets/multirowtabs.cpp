/*
 * Keeps each tab's page in a stack and its checkable button in an exclusive button group; a click
 * on a button selects the page with that index. Tab rows are rebuilt by arrangeRows: wrapRows
 * splits the buttons into rows that fit the current width, and the row holding the current tab is
 * moved last, beside the page. The rows are rebuilt when a tab is added, when the current tab
 * changes and when the width changes. A tab's page, its button and its index share one position in
 * m_pages, m_buttons and the stack.
 */
#include "widgets/multirowtabs.h"
#include <QButtonGroup>
#include <QHBoxLayout>
#include <algorithm>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamsel {

MultiRowTabWidget::MultiRowTabWidget(QWidget *parent)
    : QWidget(parent), m_group(new QButtonGroup(this)), m_rows(new QVBoxLayout), m_stack(new QStackedWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_rows->setSpacing(1);
    m_rows->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_rows);
    m_stack->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(m_stack, 1);
    m_group->setExclusive(true);
    connect(m_group, &QButtonGroup::idClicked, this, &MultiRowTabWidget::setCurrentIndex);
}

int MultiRowTabWidget::addTab(QWidget *page, const QString &text)
{
    // The new tab's index is its position before the push, so the button id, the vector slot and
    // the stack index agree.
    const int index = count();
    auto *button = new QToolButton(this);
    button->setText(text);
    button->setCheckable(true);
    button->setAutoRaise(false);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setFocusPolicy(Qt::TabFocus);
    button->setStyleSheet(QStringLiteral("QToolButton { padding: 2px 6px; }"
                                         "QToolButton:checked { background: palette(base); border: 1px solid palette(mid);"
                                         " border-bottom: none; }"));
    m_group->addButton(button, index);
    m_buttons.push_back(button);
    m_pages.push_back(page);
    m_stack->addWidget(page);
    arrangeRows();
    // The first tab added becomes current; later tabs leave the current one alone.
    if (m_current < 0)
        setCurrentIndex(0);
    return index;
}

QString MultiRowTabWidget::tabText(int index) const
{
    return index >= 0 && index < count() ? m_buttons[size_t(index)]->text() : QString();
}

QWidget *MultiRowTabWidget::widget(int index) const
{
    return index >= 0 && index < count() ? m_pages[size_t(index)] : nullptr;
}

QAbstractButton *MultiRowTabWidget::tabButton(int index) const
{
    return index >= 0 && index < count() ? m_buttons[size_t(index)] : nullptr;
}

int MultiRowTabWidget::indexOf(const QWidget *page) const
{
    for (int i = 0; i < count(); ++i)
        if (m_pages[size_t(i)] == page)
            return i;
    return -1;
}

void MultiRowTabWidget::setCurrentIndex(int index)
{
    // Out-of-range indexes, including the -1 that indexOf gives for an unknown page, are ignored,
    // and so is the current index, so currentChanged fires only on a real change.
    if (index < 0 || index >= count() || index == m_current)
        return;
    m_current = index;
    m_buttons[size_t(index)]->setChecked(true);
    m_stack->setCurrentIndex(index);
    arrangeRows();
    emit currentChanged(index);
}

// The tabs in rows that fit the width, each tab as wide as its caption needs.
std::vector<std::vector<int>> MultiRowTabWidget::wrapRows() const
{
    std::vector<std::vector<int>> rows;
    const int available = std::max(1, width());
    int used = 0;
    for (int i = 0; i < count(); ++i) {
        const int w = m_buttons[size_t(i)]->sizeHint().width() + m_rows->spacing();
        // A new row starts for the first tab or when this one would overflow. The back row is
        // never empty here, so a tab wider than the widget gets a row of its own. Example with 100
        // available and widths 60, 60, 30: rows [0] and [1, 2].
        if (rows.empty() || (used + w > available && !rows.back().empty())) {
            rows.emplace_back();
            used = 0;
        }
        rows.back().push_back(i);
        used += w;
    }
    return rows;
}

// The row holding the current tab goes last, next to the page; the other rows keep their order.
void MultiRowTabWidget::arrangeRows()
{
    std::vector<std::vector<int>> rows = wrapRows();
    for (size_t r = 0; r < rows.size(); ++r) {
        if (std::find(rows[r].begin(), rows[r].end(), m_current) != rows[r].end()) {
            // The rotate moves row r to the end and shifts the later rows up one. For example,
            // rows A, B, C with the current tab in A become B, C, A; with m_current -1 no row
            // matches and the order stays.
            std::rotate(rows.begin() + long(r), rows.begin() + long(r) + 1, rows.end());
            break;
        }
    }
    for (QHBoxLayout *row : m_rowLayouts) {
        // Only the layout items are deleted; the buttons stay alive and are re-added to the new
        // rows below.
        while (row->count() > 0)
            delete row->takeAt(0);
        m_rows->removeItem(row);
        delete row;
    }
    m_rowLayouts.clear();
    for (const auto &row : rows) {
        auto *line = new QHBoxLayout;
        line->setSpacing(m_rows->spacing());
        for (int i : row)
            line->addWidget(m_buttons[size_t(i)]);
        m_rows->addLayout(line);
        m_rowLayouts.push_back(line);
    }
    m_arrangedWidth = width();
    layout()->activate();   // the rows take their places now, not at the next event
}

void MultiRowTabWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only a width change can alter the wrapping, so a resize that changes only the height skips
    // the rebuild.
    if (width() != m_arrangedWidth)
        arrangeRows();
}

} // namespace tamsel
