#pragma once
// A drop-down list whose entries are one field of a table (a code list, the stores items,
// the equipment), read through a LookupList: only that field, in the order of the table's
// index, and read again only when the database has changed, so an entry another screen
// (or another copy of the program) added can be chosen at once without re-reading an
// unchanged table at every showing.
//
// Bound to a field, choosing an entry copies its text into the field, and a value that is
// not (or no longer) in the list is still shown.  Unbound (no bind()), the control just
// holds the chosen text, as the report parameter boxes use it.

#include "widgets/fieldlink.h"
#include <QComboBox>
#include <QPointer>
#include <memory>

class QStringListModel;

namespace tamsel {

class LookupList;

class DbLookupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit DbLookupCombo(QWidget *parent = nullptr);
    ~DbLookupCombo() override;

    void bind(TableCursor *cursor, const QString &fieldName);
    FieldLink &link() { return m_link; }
    bool isBound() const { return m_link.cursor() != nullptr; }

    // The list: a field of the table of a screen's cursor, in the order of the index that
    // cursor stands on (the cursor itself is never moved) ...
    void setListSource(TableCursor *list, const QString &listField);
    // ... or a field of a table in the order of one of its indexes.
    void setListSource(Database &db, const QString &table, const QString &index, const QString &listField);

    // Reads the list again from its table when the database has changed.  Setting the
    // source reads nothing: the list is read when the control is shown or dropped down.
    void refill();
    // The entries (read first when they have not been read yet).
    QStringList entries();
    const LookupList *lookupList() const { return m_lookup.get(); }

    // Takes an entry as a choice from the list does: bound, copies it into the field; unbound,
    // it becomes the chosen text.  A text the list does not hold is shown all the same.
    bool choose(const QString &text);
    // Unbound: the chosen text (empty when none).
    QString chosenText() const { return m_chosen; }

    void setReadOnly(bool readOnly) { m_link.setReadOnly(readOnly); }
    // The list starts with an empty entry: choosing it clears the field (a choice made by
    // mistake can be taken back).
    void setBlankChoice(bool on);
    void setHelpText(const QString &text) { tamsel::setHelpText(this, text); }

    void showPopup() override;

signals:
    // Unbound: the chosen text changed by a choice from the list or by choose().
    void textChosen(const QString &text);

protected:
    void showEvent(QShowEvent *e) override;

private:
    void showField();
    void forgetEntries();
    void onActivated(int index);

    FieldLink m_link;
    std::unique_ptr<LookupList> m_lookup;
    QPointer<TableCursor> m_listCursor;   // the list follows this cursor's index
    QStringListModel *m_model;
    QStringList m_entries;
    int m_generation = -1;                // of the lookup list when the entries were taken
    QString m_extra;                      // a shown value the list does not hold (first row)
    QString m_chosen;
    bool m_updating = false;
    bool m_blankChoice = false;
};

} // namespace tamsel
