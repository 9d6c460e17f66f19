/*
 * Builds the Alarms tab over the "alarm" cursor: an alarm date, a capitalised reason and a
 * completed check box in a two-column grid, each registered with the screen by table and field.
 * Below them come a record counter and navigator, then a grid over the same cursor. "&Close" posts
 * the alarm cursor's pending edit.
 */
#include "equipment/alarmspage_ui.h"
#include "equipment/equipscrn.h"
#include "widgets/dbcheckbox.h"
#include "widgets/dbdateedit.h"
#include "widgets/dbedit.h"
#include "widgets/dbgrid.h"
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tamsel {

AlarmsPage::AlarmsPage(Tequipmentscreen &screen) : EquipPage(screen, EquipTab::Alarms)
{
    TableCursor *alarm = table("alarm");
    postsOnClose({alarm});
    QVBoxLayout *lay = pageLayout();
    QGridLayout *grid = fieldGrid(lay);

    auto *date = new DbDateEdit(alarm, "alarmdate", this);
    date->setObjectName("sDBDateEdit3");
    date->setHelpText("Select from  Pop-Up-Calendar, the Date this alarm should be triggered.");
    date->setFixedWidth(150);
    auto *reason = new DbEdit(alarm, "reason", this);
    reason->setObjectName("sDBEdit20");
    reason->setCapitals(true);
    reason->setHelpText("Enter the Reason or the Alarm / Message you wish to raise. ");
    reason->setFixedWidth(700);
    // The caption sits left of the box.
    auto *completed = new DbCheckBox(alarm, "completed", "Completed : ", this);
    completed->setObjectName("sDBCheckBox1");
    completed->setLayoutDirection(Qt::RightToLeft);
    completed->setHelpText(QString::fromUtf8(
        "Click once to enter  Checkmark ( \u221A ) to indicate completed, or blank for incomplete."));
    grid->addWidget(fieldLabel("Alarm Date : ", date), 0, 0);
    grid->addWidget(date, 0, 1, Qt::AlignLeft);
    grid->addWidget(fieldLabel("Reason : ", reason), 1, 0);
    grid->addWidget(reason, 1, 1, Qt::AlignLeft);
    // The check box carries its own caption, so it spans both columns and has no label in column
    // 0.
    grid->addWidget(completed, 2, 0, 1, 2, Qt::AlignLeft);
    grid->setColumnMinimumWidth(0, 180);
    grid->setColumnStretch(1, 1);
    screen.registerControl("alarm", "alarmdate", date);
    screen.registerControl("alarm", "reason", reason);
    screen.registerControl("alarm", "completed", completed);

    // After an insert the focus goes to the date's line edit, so a new alarm starts with its date.
    makeNavigator(alarm, 2, date->lineEdit());
    lay->addLayout(navigatorRow());
    // The grid uses the default GridUse, so it is display-only: it follows the alarm in hand but
    // takes no clicks. Stretch 1 gives it the page's spare height.
    lay->addWidget(addGrid(alarm, 2,
                           {{"alarmdate", "  Date :", 120}, {"reason", "  Reason : ", 760}, {"completed", "Completed", 100}}),
                   1);
}

} // namespace tamsel
