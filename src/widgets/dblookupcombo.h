#pragma once
// A drop-down list bound to a field, whose entries are one field of a code-list table.
// The list is read live from the table each time the control is shown or dropped down,
// so an entry another screen (or another copy of the program) added can be chosen at
// once.  Choosing an entry copies its text into the bound field.  A value that is not (or
// no longer) in the list is still shown.

#include "widgets/fieldlink.h"
#include <QComboBox>
#include <memory>

namespace tamsel {

class DbLookupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit DbLookupCombo(QWidget *parent = nullptr);

    void bind(TableCursor *cursor, const QString &fieldName);
    FieldLink &link() { return m_link; }

    // The list: a cursor of the screen's (its place is kept) ...
    void setListSource(TableCursor *list, const QString &listField);
    // ... or the control's own cursor on a table and index.
    void setListSource(Database &db, const QString &table, const QString &index, const QString &listField);

    // Reads the list again from its table.
    void refill();
    QStringList entries() const { return m_entries; }

    // Copies an entry into the bound field, as a choice from the list does.
    bool choose(const QString &text);

    void setReadOnly(bool readOnly) { m_link.setReadOnly(readOnly); }
    void setHelpText(const QString &text) { tamsel::setHelpText(this, text); }

    void showPopup() override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void showField();
    void onActivated(int index);

    FieldLink m_link;
    std::unique_ptr<TableCursor> m_ownList;
    TableCursor *m_list = nullptr;
    QString m_listField;
    QStringList m_entries;
    bool m_updating = false;
};

} // namespace tamsel
