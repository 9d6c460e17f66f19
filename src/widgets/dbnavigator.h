#pragma once
// The record navigator: First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel and
// Refresh buttons on one table cursor.
//
// Buttons are enabled by the cursor's state as users know them: moves back while not at
// the first row, moves on while not at the last, Edit on a row being browsed, Post and
// Cancel while editing or inserting, Delete when there is a row, nothing when the table is
// closed.  Before Post and the moves the navigator writes what is typed in the bound
// controls (FieldLink::updateRecord); before the moves, Insert and Refresh it settles the
// row being edited (postPendingEdit); Post on a new row nobody wrote into drops it.  Delete asks "Delete record?" first.  A refused
// operation is shown in the error box and leaves the cursor as it was.  After each button
// (a declined delete included, a refused one not) the screen's hook runs: screens beep
// there and put the focus on the first field after an insert.  A rule may also run before
// the action (setBeforeHook): for Delete and Post inside the action's unit of work, so that
// the rule's writes and the action are stored together or not at all.

#include "data/tablecursor.h"
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>

class QToolButton;

namespace tamsel {

class DbNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
    static constexpr int ButtonCount = 10;
    using Hook = std::function<void(Button)>;

    explicit DbNavigator(QWidget *parent = nullptr);
    DbNavigator(TableCursor *cursor, QWidget *parent = nullptr);

    void bind(TableCursor *cursor);
    TableCursor *cursor() const { return m_cursor; }

    // Runs after a button's action (see above).
    void setHook(Hook hook) { m_hook = std::move(hook); }
    // Runs just before a button's action, after the delete guard and "Delete record?".  For
    // Delete and Post the rule and the action are one unit of work: when either fails the
    // store keeps neither, the cursor is put back as it stood and the error box shows why
    // (the hook after does not run).  It raises TamselError or DbError to refuse.
    void setBeforeHook(Hook hook) { m_before = std::move(hook); }
    // Asked before a button that leaves the row in hand (the moves, Insert, Delete, Refresh),
    // before anything else: what hangs on the row (detail rows being typed) is settled there.
    // False refuses the button; the rule has shown why.
    void setBeforeLeave(std::function<bool()> rule) { m_beforeLeave = std::move(rule); }
    // Shows only the buttons given (the rest are hidden).
    void setVisibleButtons(std::initializer_list<Button> buttons);
    void setConfirmDelete(bool on) { m_confirmDelete = on; }
    // A rule asked before Delete (before "Delete record?"): it raises TamselError to refuse.
    // Insert asks the cursor's insert rule (setInsertGuard).
    void setDeleteGuard(std::function<void()> guard) { m_deleteGuard = std::move(guard); }

    QToolButton *button(Button b) const { return m_buttons[size_t(b)]; }
    bool isButtonEnabled(Button b) const;
    static QString hint(Button b);

    // Does what the button does (as a click does).  False when refused or declined.
    bool click(Button b);

signals:
    void clicked(tamsel::DbNavigator::Button button);

private:
    void updateButtons();
    bool act(Button b, bool &declined);

    QPointer<TableCursor> m_cursor;
    std::array<QToolButton *, ButtonCount> m_buttons{};
    Hook m_hook;
    Hook m_before;
    bool m_confirmDelete = true;
    std::function<void()> m_deleteGuard;
    std::function<bool()> m_beforeLeave;
};

} // namespace tamsel
