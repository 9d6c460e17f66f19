#pragma once
// One row of a form: a label and the control it names, side by side in a grid.

#include <QString>

class QGridLayout;
class QLabel;
class QWidget;

namespace tamsel {

struct FormRowLayout {
    int width = 0;             // > 0: the control's fixed width, the control kept left
    bool labelAtTop = false;   // the label beside the control's first line (a memo)
    int row = -1;              // the grid's row; -1: the next free one
};

// The label (its text right-aligned, the control its buddy) in the grid's first column and
// the control in the second; without a width the control fills its column.  Returns the label.
QLabel *addFormRow(QGridLayout *grid, const QString &label, QWidget *control, FormRowLayout layout = {});

} // namespace tamsel
