/*
 * Builds the Log tab's controls on the assetlog table. A date edit comes first, then two pick-list
 * combos with quick buttons. Below them are the down-time and reason edits, a navigator and the
 * log grid. Each control is registered with the screen under its table and field, and postsOnClose
 * posts any pending row when the screen closes.
 */
#include "equipment/logpage_ui.h"
#include "equipment/equipscrn.h"
#include "widgets/dbdateedit.h"
#include "widgets/dbedit.h"
#include "widgets/dbgrid.h"
#include "widgets/dblookupcombo.h"
#include <QGridLayout>
#include <QLabel>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamsel {

LogPage::LogPage(Tequipmentscreen &screen) : EquipPage(screen, EquipTab::Log)
{
    TableCursor *assetlog = table("assetlog");
    postsOnClose({assetlog});
    QVBoxLayout *lay = pageLayout();
    QGridLayout *grid = fieldGrid(lay);

    auto *date = new DbDateEdit(assetlog, "logdate", this);
    date->setObjectName("sDBDateEdit4");
    date->setHelpText("Select from  Pop-Up-Calendar, the Date for this Log.");
    date->setFixedWidth(150);
    grid->addWidget(fieldLabel("Date : ", date), 0, 0);
    grid->addWidget(date, 0, 1, Qt::AlignLeft);
    screen.registerControl("assetlog", "logdate", date);

    // One row per pick-list combo: the bound field, label, help, list table and field, object
    // name, and the selector handed to the pick-list quick button.
    struct ListRow {
        const char *field, *label, *help, *table, *listField, *name;
        int selector;
    };
    const ListRow lists[] = {
        {"wotype", "Work Order Type : ", "Select from the Pick-List, the Work Order Type for this Log.", "wotype",
         "wotype", "sDBLookupComboBox6", 8},
        {"Failurecode", "Failure Code : ", "Select from the Pick-List, the Failure Code for this breakdown.",
         "failurecode", "failurecode", "sDBLookupComboBox7", 2},
    };
    for (const auto &d : lists) {
        auto *c = new DbLookupCombo(this);
        c->setObjectName(QString::fromLatin1(d.name));
        c->bind(assetlog, QString::fromLatin1(d.field));
        c->setListSource(table(QString::fromLatin1(d.table)), QString::fromLatin1(d.listField));
        c->setHelpText(QString::fromUtf8(d.help));
        c->setFixedWidth(300);
        // Each combo takes the next free grid row. The date fills row 0, so work order type lands
        // on row 1 and failure code on row 2.
        const int r = grid->rowCount();
        grid->addWidget(fieldLabel(QString::fromUtf8(d.label), c), r, 0);
        grid->addLayout(withQuickButton(c, ScreenId::PickList, d.selector, Right::inpicklist), r, 1);
        screen.registerControl("assetlog", QString::fromLatin1(d.field), c);
    }

    // The down time is typed as "4:15" (or "4.15") and kept as the HR.MIN number 4.15;
    // nothing adds down times up.
    auto *hours = new DbEdit(assetlog, "hours", this);
    // The reader turns text such as "4:15" into the number 4.15 before it is stored.
    hours->setTextReader(hoursMinutesAsNumber);
    hours->setObjectName("sDBEdit21");
    hours->setCapitals(true);
    hours->setHelpText(
        "Enter the hours and minutes for this downtime.  IE:  4 hours 15 minutes wold be written as 4:15.");
    hours->setFixedWidth(120);
    hours->setDecimals(2);   // HR.MIN: "1.30" is an hour and a half
    auto *reason = new DbEdit(assetlog, "reason", this);
    reason->setObjectName("sDBEdit22");
    reason->setCapitals(true);
    reason->setHelpText(
        "Enter a short synopsis of the downtime.  IE: Packing failed on West BCC Pump.  Changed packing.");
    reason->setFixedWidth(760);
    // After the date and the two combos, rowCount is 3: hours go on row 3 and reason on row 4.
    const int r = grid->rowCount();
    grid->addWidget(fieldLabel("Down Time : HR.MIN", hours), r, 0);
    grid->addWidget(hours, r, 1, Qt::AlignLeft);
    grid->addWidget(fieldLabel("Reason : ", reason), r + 1, 0);
    grid->addWidget(reason, r + 1, 1, Qt::AlignLeft);
    // The label column keeps at least 180 pixels, and the field column takes the extra width.
    grid->setColumnMinimumWidth(0, 180);
    grid->setColumnStretch(1, 1);
    screen.registerControl("assetlog", "hours", hours);
    screen.registerControl("assetlog", "reason", reason);

    // The navigator is built for assetlog and handed the date's line edit.
    makeNavigator(assetlog, 3, date->lineEdit());
    lay->addLayout(navigatorRow());
    // Each column is given as a field, title and width. The hours column also sets its alignment
    // and 2 decimals so it shows HR.MIN as typed. The stretch of 1 lets the grid take the page's
    // remaining height.
    lay->addWidget(addGrid(assetlog, 3,
                           {{"logdate", " Log Date", 110},
                            {"wotype", " Work Order Type", 200},
                            {"failurecode", " Fail Code", 200},
                            {"hours", " Hrs.Mins", 90, true, Qt::AlignLeft | Qt::AlignVCenter, 2},
                            {"reason", "  Reason", 480}}),
                   1);
}

} // namespace tamsel
