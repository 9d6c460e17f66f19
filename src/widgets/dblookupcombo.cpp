/*
 * Fills a combo box with one field of a table through a LookupList, and keeps the selected entry
 * in step with a bound field or, when unbound, with m_chosen. Setting a source only creates the
 * LookupList and empties the list. refill runs on show and on drop-down, and copies the entries
 * into the string model only when the lookup's generation differs from the one last taken.
 * showField then selects the matching entry, adding the value as an extra first row when the list
 * lacks it. m_updating marks model changes the control makes itself, so onActivated does not take
 * them as a choice.
 */
#include "widgets/dblookupcombo.h"
#include "data/lookuplist.h"
#include <QListView>
#include <QStringListModel>

namespace tamsel {

DbLookupCombo::DbLookupCombo(QWidget *parent) : QComboBox(parent), m_model(new QStringListModel(this))
{
    setEditable(false);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(16);
    // Long lists: the width never depends on measuring every entry, the drop-down lays out
    // equal rows, and the entries are handed over as one list.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(12);
    setModel(m_model);
    if (auto *list = qobject_cast<QListView *>(view())) {
        list->setUniformItemSizes(true);
        list->setLayoutMode(QListView::Batched);
    }
    // The list drops down below the box, sized by its visible rows; a style that would lay
    // it over the box measures every entry first (a long pause on a list of thousands).
    setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    connect(&m_link, &FieldLink::dataChanged, this, &DbLookupCombo::showField);
    connect(this, &QComboBox::activated, this, &DbLookupCombo::onActivated);
}

DbLookupCombo::~DbLookupCombo() = default;

void DbLookupCombo::bind(TableCursor *cursor, const QString &fieldName)
{
    m_link.bind(cursor, fieldName);
    showField();
}

void DbLookupCombo::setListSource(TableCursor *list, const QString &listField)
{
    // Dropped first, so a LookupList constructor that throws inside reportErrors leaves no lookup
    // rather than the old source.
    m_lookup.reset();
    m_listCursor = list;
    if (list)
        reportErrors([&] { m_lookup = std::make_unique<LookupList>(list->database(), list->tableName(),
                                                                   list->indexName(), listField); });
    forgetEntries();
}

void DbLookupCombo::setListSource(Database &db, const QString &table, const QString &index, const QString &listField)
{
    m_listCursor = nullptr;
    m_lookup.reset();
    reportErrors([&] { m_lookup = std::make_unique<LookupList>(db, table, index, listField); });
    forgetEntries();
}

void DbLookupCombo::refill()
{
    if (m_lookup) {
        reportErrors([&] {
            // The list follows the screen cursor's current index: if that cursor has switched
            // index since the lookup was built, the lookup is moved to it before its entries are
            // read.
            if (m_listCursor && m_listCursor->indexName() != m_lookup->indexName())
                m_lookup->setIndex(m_listCursor->indexName());
            const QStringList &entries = m_lookup->entries();
            // Copies only when the generation differs from the one last taken, so an unchanged
            // table costs no model rebuild.
            if (m_lookup->generation() != m_generation) {
                m_entries = entries;
                if (m_blankChoice)
                    m_entries.prepend(QString());
                m_generation = m_lookup->generation();
                // setStringList replaces every row, the extra first row included, so m_extra is
                // cleared and showField adds that row again if it is still needed.
                m_extra.clear();
                m_updating = true;
                m_model->setStringList(m_entries);
                m_updating = false;
            }
        });
    }
    // Runs even without a lookup, so a bound value still shows, as the extra row.
    showField();
}

void DbLookupCombo::setBlankChoice(bool on)
{
    m_blankChoice = on;
    forgetEntries();
}

void DbLookupCombo::forgetEntries()
{
    m_generation = -1;
    m_entries.clear();
    m_extra.clear();
    m_updating = true;
    m_model->setStringList({});
    m_updating = false;
    showField();
}

QStringList DbLookupCombo::entries()
{
    // A negative generation means nothing has been taken since the source or the blank choice was
    // last set.
    if (m_generation < 0)
        refill();
    return m_entries;
}

void DbLookupCombo::showField()
{
    const QString value = isBound() ? m_link.displayText() : m_chosen;
    int at = m_entries.indexOf(value);
    // A value the list does not hold (the list is a plain table): shown all the same, first.
    const QString extra = at < 0 && !value.isEmpty() ? value : QString();
    m_updating = true;
    if (extra != m_extra) {
        // Going from one extra value to another reuses the row: nothing is inserted, and setData
        // overwrites it.
        if (m_extra.isEmpty())
            m_model->insertRows(0, 1);
        if (extra.isEmpty())
            m_model->removeRows(0, 1);
        else
            m_model->setData(m_model->index(0), extra);
        m_extra = extra;
    }
    if (!m_extra.isEmpty())
        at = at < 0 ? 0 : at + 1;
    setCurrentIndex(at);
    m_updating = false;
}

bool DbLookupCombo::choose(const QString &text)
{
    if (!isBound()) {
        const bool changed = text != m_chosen;
        m_chosen = text;
        showField();
        // Unbound, textChosen is emitted only when the text actually changes.
        if (changed)
            emit textChosen(text);
        return true;
    }
    const bool written = m_link.write(text);
    // Shown again even when the write is refused, so the box returns to the field's value.
    showField();
    return written;
}

void DbLookupCombo::onActivated(int index)
{
    if (m_updating || index < 0)
        return;
    choose(itemText(index));
}

void DbLookupCombo::showPopup()
{
    refill();
    QComboBox::showPopup();
}

void DbLookupCombo::showEvent(QShowEvent *e)
{
    QComboBox::showEvent(e);
    refill();
}

} // namespace tamsel
