/*
 * Places a label and its control in one grid row. The label is right-aligned and set as the
 * control's buddy.
 */
#include "widgets/formrow.h"

#include <QGridLayout>
#include <QLabel>

namespace tamsel {

QLabel *addFormRow(QGridLayout *grid, const QString &label, QWidget *control, FormRowLayout layout)
{
    auto *l = new QLabel(label, control->parentWidget());
    l->setAlignment(Qt::AlignRight | (layout.labelAtTop ? Qt::AlignTop : Qt::AlignVCenter));
    l->setBuddy(control);
    // With no explicit row, an empty grid starts at row 0; otherwise the row is rowCount(), the
    // one after the last row in use.
    const int row = layout.row >= 0 ? layout.row : grid->count() == 0 ? 0 : grid->rowCount();
    grid->addWidget(l, row, 0);
    if (layout.width > 0) {
        control->setFixedWidth(layout.width);
        grid->addWidget(control, row, 1, Qt::AlignLeft);
    } else {
        grid->addWidget(control, row, 1);
    }
    return l;
}

} // namespace tamsel
