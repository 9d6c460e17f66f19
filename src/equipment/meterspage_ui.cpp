/*
 * Builds the Meters tab. The upper half edits the meter table through DbEdit fields, a navigator
 * and a grid. The lower half enters readings and lists them in a disabled grid bound to the
 * meterreading cursor. enterReading posts any pending meter edit, parses the typed value and hands
 * it, with the shown time and the reset box, to addMeterReading, then refreshes the reading
 * cursor.
 */
#include "equipment/meterspage_ui.h"
#include "app/dialogs.h"
#include "app/helpers.h"
#include "app/session.h"
#include "data/tablecursor.h"
#include "equipment/equipscrn.h"
#include "equipment/meters.h"
#include "widgets/controlrules.h"
#include "widgets/dbedit.h"
#include "widgets/dbgrid.h"
#include "widgets/dbnavigator.h"
#include "widgets/entryscreen.h"
#include "widgets/fieldlink.h"
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamsel {

MetersPage::MetersPage(Tequipmentscreen &screen)
    : EquipPage(screen, EquipTab::Meters), m_meter(table("meter")), m_reading(table("meterreading"))
{
    postsOnClose({m_meter});
    QVBoxLayout *lay = pageLayout();
    QGridLayout *grid = fieldGrid(lay);

    auto *name = new DbEdit(m_meter, "metername", this);
    name->setObjectName("meterNameEdit");
    name->setCapitals(true);
    name->setFixedWidth(300);
    name->setHelpText("Enter a name for this meter.  IE: HOURS, STROKES or ODOMETER.");
    auto *unit = new DbEdit(m_meter, "unit", this);
    unit->setObjectName("meterUnitEdit");
    unit->setFixedWidth(150);
    unit->setHelpText("Enter what the meter counts.  IE: hours, cycles or km.");
    auto *rollover = new DbEdit(m_meter, "rollover", this);
    rollover->setObjectName("meterRolloverEdit");
    rollover->setFixedWidth(150);
    rollover->setHelpText("A counter that wraps back to 0: the value it wraps at.  IE: 100000 for a five-digit "
                          "counter.  Leave it blank for a meter that never wraps.");
    grid->addWidget(fieldLabel("Meter Name : ", name), 0, 0);
    grid->addWidget(name, 0, 1, Qt::AlignLeft);
    grid->addWidget(fieldLabel("Unit : ", unit), 1, 0);
    grid->addWidget(unit, 1, 1, Qt::AlignLeft);
    grid->addWidget(fieldLabel("Rolls Over At : ", rollover), 2, 0);
    grid->addWidget(rollover, 2, 1, Qt::AlignLeft);
    grid->setColumnMinimumWidth(0, 180);
    grid->setColumnStretch(1, 1);
    screen.registerControl("meter", "metername", name);
    screen.registerControl("meter", "unit", unit);
    screen.registerControl("meter", "rollover", rollover);

    makeNavigator(m_meter, 20, name);
    // A meter that has readings, or that a master PM counts on, stays.
    m_navigator->setDeleteGuard([this] {
        if (!m_meter->isEmpty())
            checkMeterDeletable(this->screen().database(), m_meter->rowId());
    });
    lay->addLayout(navigatorRow());
    lay->addWidget(addGrid(m_meter, 20, {{"metername", "Meter", 300}, {"unit", "Unit", 150}, {"rollover", "Rolls Over At", 150}}));

    // A reading of the meter in hand.
    auto *entry = new QHBoxLayout;
    m_value = new QLineEdit(this);
    m_value->setObjectName("readingEdit");
    m_value->setFixedWidth(150);
    setHelpText(m_value, "Enter the value the meter shows.");
    m_at = new QDateTimeEdit(this);
    m_at->setObjectName("readAtEdit");
    // Shown to the minute; addMeterReading stores whatever the edit's dateTime holds, cut to the
    // second.
    m_at->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));   // as the readings show it
    m_at->setCalendarPopup(true);
    setHelpText(m_at, "The date and time the meter was read.");
    m_reset = new QCheckBox(QStringLiteral("Reset"), this);
    m_reset->setObjectName("resetBox");
    setHelpText(m_reset, "Check when the meter was replaced or reset: the value may then be lower than the last.");
    auto *enter = new QPushButton(QStringLiteral("Enter &Reading"), this);
    enter->setObjectName("enterReadingButton");
    connect(enter, &QPushButton::clicked, this, [this] { enterReading(); });
    auto *valueLabel = new QLabel(QStringLiteral("Reading : "), this);
    valueLabel->setBuddy(m_value);
    auto *atLabel = new QLabel(QStringLiteral("Read At : "), this);
    atLabel->setBuddy(m_at);
    entry->addWidget(valueLabel);
    entry->addWidget(m_value);
    entry->addWidget(atLabel);
    entry->addWidget(m_at);
    entry->addWidget(m_reset);
    entry->addWidget(enter);
    entry->addStretch();
    lay->addLayout(entry);

    m_readings = new DbGrid(this);
    m_readings->setObjectName("readingsGrid");
    m_readings->bind(m_reading);
    m_readings->setColumns({{"readat", "Read At", 180},
                            {"reading", "Reading", 140, true, Qt::AlignRight | Qt::AlignVCenter},
                            {"total", "Use Counted", 140, true, Qt::AlignRight | Qt::AlignVCenter},
                            {"isreset", "Reset", 80, true, Qt::AlignCenter},
                            {"rolledover", "Rolled Over", 100, true, Qt::AlignCenter},
                            {"enteredby", "Entered By", 250}});
    // Disabled so readings change only through enterReading and the rule it applies.
    m_readings->setEnabled(false);
    lay->addWidget(m_readings, 1);
}

void MetersPage::shown()
{
    EquipPage::shown();
    // Set each time the tab appears, so a fresh reading defaults to the current clock.
    m_at->setDateTime(now());
}

bool MetersPage::enterReading()
{
    // A meter being typed is stored first: the reading belongs to it.
    if (!EntryScreen::postIfEditing(m_meter))
        return false;
    const bool taken = runRule([this] {
        if (m_meter->isEmpty())
            throw TamselError(QStringLiteral("Add a meter to this machine first: a reading belongs to a meter."));
        bool ok = false;
        const double value = m_value->text().trimmed().toDouble(&ok);
        if (!ok)
            throw TamselError(QStringLiteral("\"%1\" is not a meter reading.").arg(m_value->text().trimmed()));
        // The reading is credited to the session's current user name.
        addMeterReading(screen().database(), m_meter->rowId(), value, m_at->dateTime(), m_reset->isChecked(),
                        session().CurrentUserName);
    });
    // The value and reset box are cleared only when the reading was taken, so a refused entry
    // stays for correcting.
    if (taken) {
        m_value->clear();
        m_reset->setChecked(false);
        // The refresh runs in its own runRule, so its outcome does not change the result returned.
        runRule([this] { m_reading->refresh(); });
    }
    return taken;
}

} // namespace tamsel
