// The equipment screen's "  Alarms " and "  Log " tabs: dated reminders and the down-time
// history of the machine in hand.  Both tables follow the machine on `equipid`, so a row
// added here belongs to it without the screen setting the link.
#include "admin/RecNoLbl_ui.h"
#include "equipment/equipscrn.h"
#include "widgets/dbcheckbox.h"
#include "widgets/dbdateedit.h"
#include "widgets/dbedit.h"
#include "widgets/dbgrid.h"
#include "widgets/dblookupcombo.h"
#include "widgets/dbnavigator.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamsel {

namespace {

// Builds a right-aligned caption owned by `parent`; the buddy lets the caption's mnemonic hand the
// focus to the control it names.
QLabel *label(const char *text, QWidget *buddy, QWidget *parent)
{
    auto *l = new QLabel(QString::fromUtf8(text), parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setBuddy(buddy);
    return l;
}

// Record counter and navigator of a detail tab.
QHBoxLayout *navigatorRow(TRecNoLabel *recNo, DbNavigator *nav)
{
    // The counter gets a fixed 260 by 24 framed, centred box, and the trailing stretch keeps it
    // and the navigator at the left edge; the caller adds the row to the page's layout, which then
    // owns it.
    auto *row = new QHBoxLayout;
    recNo->setFixedSize(260, 24);
    recNo->setAlignment(Qt::AlignCenter);
    recNo->setFrameShape(QFrame::StyledPanel);
    row->addWidget(recNo);
    row->addWidget(nav);
    row->addStretch();
    return row;
}

} // namespace

// Lays out the alarm tab top to bottom: its title line, a grid of the date, reason and completed
// fields bound to `m_alarm`, the counter and navigator row, then a grid of the machine's alarms.
void Tequipmentscreen::buildAlarmsTab(QWidget *page)
{
    auto *lay = new QVBoxLayout(page);
    lay->addWidget(addTitle(page, EquipTab::Alarms));
    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(8);
    lay->addLayout(grid);

    auto *date = new DbDateEdit(m_alarm, "alarmdate", page);
    date->setObjectName("sDBDateEdit3");
    date->setHelpText("Select from  Pop-Up-Calendar, the Date this alarm should be triggered.");
    date->setFixedWidth(150);
    auto *reason = new DbEdit(m_alarm, "reason", page);
    reason->setObjectName("sDBEdit20");
    reason->setCapitals(true);
    reason->setHelpText("Enter the Reason or the Alarm / Message you wish to raise. ");
    reason->setFixedWidth(700);
    // The caption sits left of the box.
    auto *completed = new DbCheckBox(m_alarm, "completed", "Completed : ", page);
    completed->setObjectName("sDBCheckBox1");
    completed->setLayoutDirection(Qt::RightToLeft);
    completed->setHelpText(QString::fromUtf8(
        "Click once to enter  Checkmark ( \u221A ) to indicate completed, or blank for incomplete."));
    grid->addWidget(label("Alarm Date : ", date, page), 0, 0);
    grid->addWidget(date, 0, 1, Qt::AlignLeft);
    grid->addWidget(label("Reason : ", reason, page), 1, 0);
    grid->addWidget(reason, 1, 1, Qt::AlignLeft);
    // The check box carries its own caption, so it spans both columns instead of taking a label in
    // column 0.
    grid->addWidget(completed, 2, 0, 1, 2, Qt::AlignLeft);
    grid->setColumnMinimumWidth(0, 180);
    grid->setColumnStretch(1, 1);
    // Keys are lower-cased "table.field", so `control("Alarm", "AlarmDate")` finds the same
    // widget; `edit()` unwraps the date control to its inner line edit.
    registerControl("alarm", "alarmdate", date);
    registerControl("alarm", "reason", reason);
    registerControl("alarm", "completed", completed);

    m_alarmRecNo = new TRecNoLabel(page);
    m_alarmRecNo->setObjectName("RecNoLabel2");
    m_alarmRecNo->setDataSource(m_alarm);
    m_alarmNav = new DbNavigator(m_alarm, page);
    m_alarmNav->setObjectName("sDBNavigator2");
    // The hook gets the date's inner line edit, not the date control itself.
    hookDetailNavigator(m_alarmNav, date->lineEdit());
    lay->addLayout(navigatorRow(m_alarmRecNo, m_alarmNav));

    m_alarmGrid = new DbGrid(page);
    m_alarmGrid->setObjectName("sDBGrid2");
    m_alarmGrid->bind(m_alarm);
    m_alarmGrid->setColumns({{"alarmdate", "  Date :", 120}, {"reason", "  Reason : ", 760}, {"completed", "Completed", 100}});
    // The grid lists the rows but takes no input; rows change only through the fields above and
    // the navigator.
    m_alarmGrid->setEnabled(false);
    lay->addWidget(m_alarmGrid, 1);
}

void Tequipmentscreen::buildLogTab(QWidget *page)
{
    auto *lay = new QVBoxLayout(page);
    lay->addWidget(addTitle(page, EquipTab::Log));
    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(8);
    lay->addLayout(grid);

    auto *date = new DbDateEdit(m_assetlog, "logdate", page);
    date->setObjectName("sDBDateEdit4");
    date->setHelpText("Select from  Pop-Up-Calendar, the Date for this Log.");
    date->setFixedWidth(150);
    grid->addWidget(label("Date : ", date, page), 0, 0);
    grid->addWidget(date, 0, 1, Qt::AlignLeft);
    registerControl("assetlog", "logdate", date);

    // One entry per drop-down list: the bound field, caption, help, the list's table and field,
    // the object name, and the ScreenSelector its quick button sets before opening the pick-list
    // screen.
    struct ListRow {
        const char *field, *label, *help, *table, *listField, *name;
        int selector;
    };
    // "Failurecode" is mixed case; `registerControl` lower-cases it, so it is found as
    // "assetlog.failurecode".
    const ListRow lists[] = {
        {"wotype", "Work Order Type : ", "Select from the Pick-List, the Work Order Type for this Log.", "wotype",
         "wotype", "sDBLookupComboBox6", 8},
        {"Failurecode", "Failure Code : ", "Select from the Pick-List, the Failure Code for this breakdown.",
         "failurecode", "failurecode", "sDBLookupComboBox7", 2},
    };
    for (const auto &d : lists) {
        auto *c = new DbLookupCombo(page);
        c->setObjectName(QString::fromLatin1(d.name));
        c->bind(m_assetlog, QString::fromLatin1(d.field));
        c->setListSource(table(QString::fromLatin1(d.table)), QString::fromLatin1(d.listField));
        c->setHelpText(QString::fromUtf8(d.help));
        c->setFixedWidth(300);
        auto *cell = new QHBoxLayout;
        cell->setSpacing(4);
        cell->addWidget(c);
        // Quick buttons are numbered in creation order; a click is refused with an error box
        // unless the user holds `Right::inpicklist`.
        cell->addWidget(addQuickButton(ScreenId::PickList, d.selector, Right::inpicklist));
        cell->addStretch();
        // Each list gets the next free grid row: the date sits in row 0, so the work order type
        // lands in row 1 and the failure code in row 2.
        const int r = grid->rowCount();
        grid->addWidget(label(d.label, c, page), r, 0);
        grid->addLayout(cell, r, 1);
        registerControl("assetlog", QString::fromLatin1(d.field), c);
    }

    // The down time is typed as "4:15" (or "4.15") and kept as the HR.MIN number 4.15;
    // nothing adds down times up.
    auto *hours = new DbEdit(m_assetlog, "hours", page);
    // The reader turns the typed text into what is stored: "4:15" becomes "4.15" and "4:5" becomes
    // "4.05"; any other text goes in unchanged.
    hours->setTextReader(hoursMinutesAsNumber);
    hours->setObjectName("sDBEdit21");
    hours->setCapitals(true);
    hours->setHelpText(
        "Enter the hours and minutes for this downtime.  IE:  4 hours 15 minutes wold be written as 4:15.");
    hours->setFixedWidth(120);
    auto *reason = new DbEdit(m_assetlog, "reason", page);
    reason->setObjectName("sDBEdit22");
    reason->setCapitals(true);
    reason->setHelpText(
        "Enter a short synopsis of the downtime.  IE: Packing failed on West BCC Pump.  Changed packing.");
    reason->setFixedWidth(760);
    // With rows 0 to 2 filled, `r` is 3, so the down time takes row 3 and its reason row 4.
    int r = grid->rowCount();
    grid->addWidget(label("Down Time : HR.MIN", hours, page), r, 0);
    grid->addWidget(hours, r, 1, Qt::AlignLeft);
    grid->addWidget(label("Reason : ", reason, page), r + 1, 0);
    grid->addWidget(reason, r + 1, 1, Qt::AlignLeft);
    // The same 180-pixel caption column as the alarm tab, so both tabs line up their fields.
    grid->setColumnMinimumWidth(0, 180);
    grid->setColumnStretch(1, 1);
    registerControl("assetlog", "hours", hours);
    registerControl("assetlog", "reason", reason);

    m_logRecNo = new TRecNoLabel(page);
    m_logRecNo->setObjectName("RecNoLabel3");
    m_logRecNo->setDataSource(m_assetlog);
    m_logNav = new DbNavigator(m_assetlog, page);
    m_logNav->setObjectName("sDBNavigator3");
    // Like the alarm tab, the log navigator is hooked with the date's inner line edit.
    hookDetailNavigator(m_logNav, date->lineEdit());
    lay->addLayout(navigatorRow(m_logRecNo, m_logNav));

    m_logGrid = new DbGrid(page);
    m_logGrid->setObjectName("sDBGrid3");
    m_logGrid->bind(m_assetlog);
    // The grid columns follow the field order above; the down time shows as the stored HR.MIN
    // number, not as typed.
    m_logGrid->setColumns({{"logdate", " Log Date", 110},
                           {"wotype", " Work Order Type", 200},
                           {"failurecode", " Fail Code", 200},
                           {"hours", " Hrs.Mins", 90},
                           {"reason", "  Reason", 480}});
    // As on the alarm tab, the log grid only displays rows and cannot be used to edit or select
    // them.
    m_logGrid->setEnabled(false);
    lay->addWidget(m_logGrid, 1);
}

} // namespace tamsel
