#pragma once
// The binding between one control and one field of a table cursor.
//
// The link follows the cursor (a move, a change of state, a value set by code) and tells
// its control to show the field's text.  When the user changes the control, the link puts
// the cursor into edit state first (or into insert state when the table holds no row, so
// typing into an empty screen starts a new row) and writes the text with
// Field::setAsString.  A text the field cannot take is reported through the error box
// and stays in the control for correction.
//
// Text and memo fields are written at every keystroke; other fields (dates, numbers,
// masked texts) are written when the user leaves the control, presses Enter, or when
// FieldLink::updateRecord() is called for the cursor (the navigator does that before it
// posts or moves, and so should any code that posts a cursor bound to controls).

#include "data/tablecursor.h"
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace tamsel {

class FieldLink : public QObject {
    Q_OBJECT
public:
    explicit FieldLink(QObject *parent = nullptr);
    ~FieldLink() override;

    void bind(TableCursor *cursor, const QString &fieldName);
    TableCursor *cursor() const { return m_cursor; }
    QString fieldName() const { return m_fieldName; }
    int column() const { return m_column; }
    const FieldDef *fieldDef() const;
    bool isActive() const { return m_cursor && m_column >= 0 && m_cursor->isOpen(); }

    bool isReadOnly() const { return m_readOnly; }
    // The label the user sees beside the control ("PM Name"): a text the field cannot take
    // is reported under it rather than under the field's stored name.
    void setLabel(const QString &label) { m_label = label; }
    QString label() const { return m_label; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // The field's text as it should be shown (empty when there is no row or no binding).
    QString displayText() const;
    QByteArray bytes() const;
    // Tells the control to show the field again (after a write it did not type itself).
    void refresh() { emit dataChanged(); }

    // Puts the cursor into edit state (insert when the table is empty).  False (after an
    // error box) when the cursor refuses.
    bool beginEdit();
    // Writes a text now: auto-edit, then Field::setAsString.  False after an error box.
    bool write(const QString &text);
    // Runs an action against the field in edit state (e.g. loading a picture).
    bool writeWith(const std::function<void(Field)> &action);

    // A change typed but not yet written (controls that write on leaving).
    void setPending(bool pending) { m_pending = pending; }
    bool isPending() const { return m_pending; }
    // Writes the pending text through the control's commit function.
    bool commit();
    void setCommitter(std::function<bool()> fn) { m_committer = std::move(fn); }

    // Writes every pending change of the controls bound to this cursor; false when one
    // was refused (its error has been shown).
    static bool updateRecord(TableCursor *cursor);

signals:
    // The control should show displayText() again.
    void dataChanged();

private:
    void onScrolled();
    void onStateChanged();
    void onFieldChanged(int column);

    QPointer<TableCursor> m_cursor;
    QString m_fieldName;
    int m_column = -1;
    bool m_readOnly = false;
    QString m_label;
    bool m_writing = false;
    bool m_pending = false;
    std::function<bool()> m_committer;
};

// The one-line help text a control puts into the information bar when it gets the focus.
void setHelpText(QWidget *control, const QString &text);
// The help text of a widget or of the nearest ancestor that has one; null when none.
QString helpTextOf(QWidget *widget);

// A stored value as a field of that type shows it (the same text as Field::asString).
QString displayTextOf(const FieldDef &def, const QVariant &value);
// An amount of money as the money fields and grids show it: "$8.40", "-$1,234.50".
QString moneyText(double amount);

// A rule a screen puts on the new rows of a cursor: it raises TamselError to refuse one (a
// detail tab with no machine in hand).  The navigator's Insert and typing into an empty
// table both ask it; checkInsert raises the rule's error, and does nothing without a rule.
void setInsertGuard(TableCursor *cursor, std::function<void()> guard);
void checkInsert(TableCursor *cursor);
// A rule asked before any change a screen starts on a cursor's rows (typing into a bound
// control, the navigator's Insert, Delete, Edit and Post): it raises an error to refuse, such
// as a tab the user holds no right to change.  checkChange does nothing without a rule.
void setChangeGuard(TableCursor *cursor, std::function<void()> guard);
void checkChange(TableCursor *cursor);

// The one way a row being edited or inserted is settled before the row in hand changes (a
// move of the navigator or of a grid, a search, "&Close"): a row with changes is posted
// through the cursor's post rule when it has one (a parts line and its stock), else by the
// cursor itself; a new row nobody wrote into is dropped.  Errors are raised, the edit kept.
// Write what is typed in the bound controls first (FieldLink::updateRecord).
void setPostRule(TableCursor *cursor, std::function<void()> rule);
void postPendingEdit(TableCursor *cursor);

// Runs an action and reports a refused cursor operation through the error box.
bool reportErrors(const std::function<void()> &action);

} // namespace tamsel
