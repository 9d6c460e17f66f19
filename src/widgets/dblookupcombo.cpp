#include "widgets/dblookupcombo.h"

namespace tamsel {

DbLookupCombo::DbLookupCombo(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(16);
    connect(&m_link, &FieldLink::dataChanged, this, &DbLookupCombo::showField);
    connect(this, &QComboBox::activated, this, &DbLookupCombo::onActivated);
}

void DbLookupCombo::bind(TableCursor *cursor, const QString &fieldName)
{
    m_link.bind(cursor, fieldName);
}

void DbLookupCombo::setListSource(TableCursor *list, const QString &listField)
{
    m_ownList.reset();
    m_list = list;
    m_listField = listField;
    refill();
}

void DbLookupCombo::setListSource(Database &db, const QString &table, const QString &index, const QString &listField)
{
    m_ownList = std::make_unique<TableCursor>(db, table, index);
    m_list = m_ownList.get();
    m_listField = listField;
    reportErrors([&] { m_list->open(); });
    refill();
}

void DbLookupCombo::refill()
{
    QStringList entries;
    if (m_list && m_list->isOpen()) {
        reportErrors([&] {
            TableCursor &c = *m_list;
            const bool browsing = c.state() == TableCursor::State::Browse;
            const int column = c.columnOf(m_listField);
            if (column < 0)
                throw CursorError(QString("The table %1 has no field named \"%2\".").arg(c.tableName(), m_listField));
            if (!browsing) {
                // A list being edited on another screen: offer what is already there.
                entries = m_entries;
                return;
            }
            const qint64 here = c.isEmpty() ? 0 : c.rowId();
            c.disableControls();
            try {
                for (c.first(); !c.eof(); c.next())
                    entries << c.field(column).asString();
                if (here == 0 || !c.gotoRowId(here))
                    c.first();
            } catch (...) {
                c.enableControls();
                throw;
            }
            c.enableControls();
        });
    }
    m_entries = entries;
    showField();
}

void DbLookupCombo::showField()
{
    m_updating = true;
    const QString value = m_link.displayText();
    clear();
    addItems(m_entries);
    int at = m_entries.indexOf(value);
    if (at < 0 && !value.isEmpty()) {
        // A value the list does not hold (the list is a plain table): show it all the same.
        insertItem(0, value);
        at = 0;
    }
    setCurrentIndex(at);
    m_updating = false;
}

bool DbLookupCombo::choose(const QString &text)
{
    if (!m_link.write(text)) {
        showField();
        return false;
    }
    showField();
    return true;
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
