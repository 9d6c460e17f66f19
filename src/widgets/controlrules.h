#pragma once
// One way for a screen to enter and leave a control: the help text the information bar shows
// while the control has the focus, a rule run when the control takes the focus, and a rule
// run when the focus moves on to another control of the same window (re-wrap a memo, copy a
// machine into a row, capture a rate).  A drop-down, a message box or another window taking
// the focus does not leave the control, nor does a hidden window.  A rule that fails shows
// its error's own text (the error box, or a plain message box where the screen has always
// used one) and the entry stays as typed.

#include <QString>
#include <functional>

class QWidget;

namespace tamsel {

class TableCursor;

// How a failed rule is shown: the error box (error icon) or a plain message box.
enum class ErrorShown { ErrorBox, MessageBox };

// Runs a rule of the business from a control; false after its error was shown.
bool runRule(const std::function<void()> &rule, ErrorShown shown = ErrorShown::ErrorBox);

// Writes what is typed in the controls bound to the cursor, then runs the rule (which edits,
// sets and posts); false when either was refused (its error has been shown).
bool writeThenRun(TableCursor *cursor, const std::function<void()> &rule, ErrorShown shown = ErrorShown::ErrorBox);

struct ControlRules {
    QString help{};                // the information bar's text while the control has the focus
    std::function<void()> enter{}; // run when the control takes the focus
    std::function<void()> leave{}; // run when the focus moves on to another control
    // The leave rule runs once the focus has settled on the next control, so that it may put
    // the focus back (a blank date box keeps it); it is skipped when the control was hidden.
    bool leaveAfterFocusMoved = false;
};

// Focus moves a screen makes itself (a box that takes the focus back, boxes hidden while one
// has the focus) leave no control: while one of these is alive no leave rule runs.
class QuietFocusMoves {
public:
    QuietFocusMoves();
    ~QuietFocusMoves();
    QuietFocusMoves(const QuietFocusMoves &) = delete;
    QuietFocusMoves &operator=(const QuietFocusMoves &) = delete;
};

// Puts the rules on a control (a second call replaces them).  A control keeps them for its life.
void setControlRules(QWidget *control, ControlRules rules);

} // namespace tamsel
