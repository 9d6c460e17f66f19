/*
 * The equipment screen's Master PM tab: a form over the masterpm cursor whose fields are bound
 * through Db widgets, plus three unbound combo boxes (due by, meter, next due from) and an outlook
 * label. The combo boxes are written only through storeChoice, which posts the record at once.
 * They are refilled by showMeterState when the cursor scrolls or posts, after each such write, and
 * when the tab is shown. Changes need the same command right ("sBitBtn17Click") as the attachments
 * button. The navigator's hooks tie each master PM to the machine in hand through setPmMachine.
 */
#include "equipment/masterpmpage_ui.h"
#include "app/access.h"
#include "app/helpers.h"
#include "data/tablecursor.h"
#include "equipment/equipscrn.h"
#include "equipment/meters.h"
#include "equipment/pmissue.h"
#include "widgets/controlrules.h"
#include "widgets/dbdateedit.h"
#include "widgets/dbedit.h"
#include "widgets/dblookupcombo.h"
#include "widgets/dbmemo.h"
#include "widgets/dbnavigator.h"
#include "widgets/fieldlink.h"
#include <QComboBox>
#include <QGridLayout>
#include <QSignalBlocker>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamsel {

MasterPmPage::MasterPmPage(Tequipmentscreen &screen)
    : EquipPage(screen, EquipTab::MasterPM), m_equipment(table("equipment")), m_masterpm(table("masterpm"))
{
    postsOnClose({m_masterpm});
    // Without the right to the master PMs the tab is read-only.
    setChangeGuard(m_masterpm, [this] { requireCommandRights(this->screen().database(), "sBitBtn17Click"); });
    QVBoxLayout *lay = pageLayout();
    QGridLayout *grid = fieldGrid(lay);
    // Each call appends a row: rowCount() is the next free row, the label goes in column 0, and
    // the widget goes in column 1, or a layout holding it when one is given.
    auto addRow = [&](const char *label, QWidget *w, QLayout *cell = nullptr) {
        const int r = grid->rowCount();
        grid->addWidget(fieldLabel(QString::fromUtf8(label), w), r, 0);
        if (cell)
            grid->addLayout(cell, r, 1);
        else
            grid->addWidget(w, r, 1, Qt::AlignLeft);
    };

    auto *name = new DbEdit(m_masterpm, "pmname", this);
    name->setObjectName("sDBEdit25");
    name->setCapitals(true);
    name->setFixedWidth(500);
    name->setHelpText("Enter a name for this Master PM.");
    addRow("PM Name : ", name);

    auto *trade = new DbLookupCombo(this);
    trade->setObjectName("sDBLookupComboBox9");
    trade->bind(m_masterpm, "category");
    trade->setListSource(table("trades"), "trades");
    trade->setFixedWidth(270);
    trade->setHelpText("Select from the Pick-List the Trade responsible for this PM.");
    // The cell is the layout from withQuickButton, so the combo and its quick button share column
    // 1.
    addRow("Trades : ", trade, withQuickButton(trade, ScreenId::PickList, 6, Right::inpicklist));

    auto *duration = new DbEdit(m_masterpm, "duration", this);
    duration->setObjectName("sDBEdit26");
    duration->setFixedWidth(100);
    duration->setDecimals(2);   // HR.MIN: 1.30 is an hour and a half, never shown as 1.3
    duration->setHelpText("Enter the hours and minutes this PM duration should take.  IE: 4.05 = 4 hrs, 05 minuts, "
                          "4.5 = 4 1/2 hours.");
    addRow("Duration : HR.MIN", duration);

    auto *start = new DbDateEdit(m_masterpm, "startdate", this);
    start->setObjectName("sDBDateEdit5");
    start->setFixedWidth(150);
    start->setHelpText("Select from the Calendar Drop_Down_Box, the date this PM is to start.");
    addRow("Start Date : ", start);

    auto *days = new DbEdit(m_masterpm, "freqnum", this);
    days->setObjectName("sDBEdit27");
    days->setFixedWidth(100);
    days->setHelpText("Enter the # of days.  1=every day, 7=every week, 14=two weeks, 30=each month, 180=6 months, "
                      "365=each year.");
    addRow("How Many days? :", days);

    // Due by the calendar above, by a meter every so many units, or whichever comes first.
    m_dueBy = new QComboBox(this);
    m_dueBy->setObjectName("dueByCombo");
    // The item data (CALENDAR, METER, FIRST) is what is stored in dueby; showMeterState finds the
    // item again by this data after trimming and upper-casing the field.
    m_dueBy->addItem(QStringLiteral("Calendar"), QStringLiteral("CALENDAR"));
    m_dueBy->addItem(QStringLiteral("Meter"), QStringLiteral("METER"));
    m_dueBy->addItem(QStringLiteral("Whichever Comes First"), QStringLiteral("FIRST"));
    m_dueBy->setFixedWidth(270);
    setHelpText(m_dueBy, "Select what makes this PM due: the days above, a meter every so many units, or whichever "
                         "comes first.");
    addRow("Due By : ", m_dueBy);
    // activated is raised only by a user's choice, so the index changes made by showMeterState
    // never write to the record.
    connect(m_dueBy, &QComboBox::activated, this,
            [this](int i) { storeChoice(QStringLiteral("dueby"), m_dueBy->itemData(i)); });
    // The items are the machine's meters, filled by showMeterState after a blank first item whose
    // null data clears meterid.
    m_meterChoice = new QComboBox(this);
    m_meterChoice->setObjectName("pmMeterCombo");
    m_meterChoice->setFixedWidth(270);
    setHelpText(m_meterChoice, "Select the machine's meter this PM counts on (add meters on the Meters tab).");
    addRow("Meter : ", m_meterChoice);
    connect(m_meterChoice, &QComboBox::activated, this,
            [this](int i) { storeChoice(QStringLiteral("meterid"), m_meterChoice->itemData(i)); });
    auto *every = new DbEdit(m_masterpm, "meterevery", this);
    every->setObjectName("meterEveryEdit");
    every->setFixedWidth(100);
    every->setHelpText("Enter the meter's units between two PMs.  IE: 500 for every 500 hours.");
    addRow("Every (Meter Units) : ", every);
    // The next due value counts on from the reading the PM was issued at, or from the reading
    // when the issued PM is closed.
    m_meterFrom = new QComboBox(this);
    // Stored in meterfrom as ISSUE or CLOSING; showMeterState shows CLOSING only when pmMeterFrom
    // reads the field as Closing.
    m_meterFrom->setObjectName("meterFromCombo");
    m_meterFrom->addItem(QStringLiteral("The Reading at Issue"), QStringLiteral("ISSUE"));
    m_meterFrom->addItem(QStringLiteral("The Reading at Closing"), QStringLiteral("CLOSING"));
    m_meterFrom->setFixedWidth(270);
    setHelpText(m_meterFrom, "Select what the next due value counts from: the meter's reading when the PM is issued, or "
                             "its reading when the issued PM is closed (then the meter waits for the closing).");
    addRow("Next Due From : ", m_meterFrom);
    connect(m_meterFrom, &QComboBox::activated, this,
            [this](int i) { storeChoice(QStringLiteral("meterfrom"), m_meterFrom->itemData(i)); });
    auto *next = new DbEdit(m_masterpm, "meternext", this);
    next->setObjectName("meterNextEdit");
    next->setFixedWidth(100);
    next->setHelpText("The meter's use at which this PM falls due next; each issue sets it (and each closing, when it "
                      "counts from the closing).  Blank: at the first Every.");
    addRow("Next Due At : ", next);
    m_outlook = new QLabel(this);
    m_outlook->setObjectName("meterOutlookLabel");
    // The outlook label has a row of its own with no caption, in the value column.
    grid->addWidget(m_outlook, grid->rowCount(), 1);
    // Both a move to another record and a post can change what the three boxes and the outlook
    // line should show.
    connect(m_masterpm, &TableCursor::scrolled, this, [this] { showMeterState(); });
    connect(m_masterpm, &TableCursor::posted, this, [this] { showMeterState(); });

    auto *instructions = new DbMemo(m_masterpm, "instructions", this);
    instructions->setObjectName("sDBMemo5");
    instructions->setCapitals(true);
    instructions->setFixedHeight(140);
    instructions->setHelpText("Enter all instructions for Trades Person or add an attachment.");
    // The memo is taller than one line, so its caption is top-aligned. The attachments button
    // takes column 0 of the row below it.
    const int r = grid->rowCount();
    grid->addWidget(fieldLabel("Instructions : ", instructions), r, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(instructions, r, 1);

    auto *attach = new QPushButton("Atachments ", this);
    attach->setObjectName("sBitBtn5");
    attach->setFocusPolicy(Qt::NoFocus);
    connect(attach, &QPushButton::clicked, this, [this] {
        // The rights check runs before the file dialog, and attachFile runs only when runRule
        // reports the check passed.
        if (runRule([this] { requireCommandRights(this->screen().database(), "sBitBtn17Click"); }))
            attachFile(m_masterpm, QStringLiteral("attach"));
    });
    auto *attachMemo = new DbMemo(m_masterpm, "attach", this);
    attachMemo->setObjectName("sDBMemo6");
    attachMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    attachMemo->setFixedHeight(70);
    attachMemo->setHelpText("Enter as many attachments as needed. (Instructions, Blueprints etc.)");
    grid->addWidget(attach, r + 1, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(attachMemo, r + 1, 1);

    auto *machine = new DbEdit(m_masterpm, "codedesc", this);
    machine->setObjectName("sDBEdit28");
    machine->setReadOnly(true);
    machine->setFocusPolicy(Qt::NoFocus);
    machine->setFixedWidth(600);
    addRow("Equipment Code && Description : ", machine);
    grid->setColumnMinimumWidth(0, 230);
    grid->setColumnStretch(1, 1);

    // Only data-bound widgets are registered under the masterpm table; the three combo boxes have
    // no field binding and are left out.
    const std::pair<const char *, QWidget *> controls[] = {
        {"pmname", name},          {"category", trade},     {"duration", duration},  {"startdate", start},
        {"freqnum", days},         {"instructions", instructions}, {"attach", attachMemo}, {"codedesc", machine},
        {"meterevery", every},     {"meternext", next}};
    for (const auto &[field, w] : controls)
        screen.registerControl("masterpm", QString::fromLatin1(field), w);

    // A new master PM is stored at once with its machine; a post sets the machine again.
    makeNavigator(m_masterpm, 5, name, [this] {
        runRule([this] { setPmMachine(*m_masterpm, *m_equipment, true); });
    });
    m_navigator->setBeforeHook([this](DbNavigator::Button b) {
        // Before a post the machine is set again, without the storing done after an insert, so the
        // post writes it with the rest of the record.
        if (b == DbNavigator::Post)
            setPmMachine(*m_masterpm, *m_equipment, false);
    });
    // After a post, focus goes back to the name edit for the next entry.
    connect(m_navigator, &DbNavigator::clicked, this, [name](DbNavigator::Button b) {
        if (b == DbNavigator::Post)
            name->setFocus(Qt::OtherFocusReason);
    });
    lay->addLayout(navigatorRow());
    lay->addStretch();
}

void MasterPmPage::shown()
{
    // The base page is shown first, then the boxes follow the current record.
    EquipPage::shown();
    showMeterState();
}

void MasterPmPage::showMeterState()
{
    // Blocks the boxes' signals while their indexes are set and the meter list is cleared and
    // refilled.
    const QSignalBlocker blockDueBy(m_dueBy), blockMeter(m_meterChoice), blockFrom(m_meterFrom);
    // A PM is in hand when the table has rows or a new record is being inserted into an empty
    // table.
    const bool hasPm = !m_masterpm->isEmpty() || m_masterpm->state() == TableCursor::State::Insert;
    const QString dueBy = hasPm ? m_masterpm->field(QStringLiteral("dueby")).asString().trimmed().toUpper() : QString();
    const int byIndex = m_dueBy->findData(dueBy);
    // A blank or unknown dueby falls back to index 0, Calendar; for example " meter " becomes
    // "METER" and selects index 1.
    m_dueBy->setCurrentIndex(byIndex < 0 ? 0 : byIndex);
    const int fromIndex =
        m_meterFrom->findData(hasPm && pmMeterFrom(m_masterpm->field(QStringLiteral("meterfrom")).asString()) ==
                                           PmMeterFrom::Closing
                                  ? QStringLiteral("CLOSING")
                                  : QStringLiteral("ISSUE"));
    m_meterFrom->setCurrentIndex(fromIndex < 0 ? 0 : fromIndex);
    m_meterChoice->clear();
    m_outlook->clear();
    // This blank item stays first even when there is no machine or the lookup fails, so index 0
    // always means no meter.
    m_meterChoice->addItem(QString(), QVariant());
    Database &db = screen().database();
    runRule([&] {
        // With no machine in hand, the meter box holds only the blank item.
        if (m_equipment->isEmpty())
            return;
        for (const Meter &m : machineMeters(db, m_equipment->rowId()))
            m_meterChoice->addItem(m.unit.isEmpty() ? m.name : QStringLiteral("%1 (%2)").arg(m.name, m.unit),
                                   QVariant::fromValue<qlonglong>(m.id));
        if (!hasPm)
            return;
        const Field meter = m_masterpm->field(QStringLiteral("meterid"));
        // A null meterid selects the blank item; an id that is not among this machine's meters
        // gives findData -1, which is also shown as blank.
        const int meterIndex = meter.isNull() ? 0 : m_meterChoice->findData(QVariant::fromValue<qlonglong>(meter.asInteger()));
        m_meterChoice->setCurrentIndex(meterIndex < 0 ? 0 : meterIndex);
        // The outlook is shown only for a meter or whichever-first PM while browsing, never for
        // values being edited and not yet posted.
        if (pmDueBy(dueBy) == PmDueBy::Calendar || m_masterpm->state() != TableCursor::State::Browse)
            return;
        // Only the outlook whose pmId is this master PM sets the text; with none the label stays
        // cleared.
        for (const MeterPmOutlook &o : meterPmOutlooks(db, now(), m_equipment->rowId()))
            if (o.pmId == m_masterpm->rowId())
                m_outlook->setText(meterOutlookText(o));
    });
}

void MasterPmPage::storeChoice(const QString &field, const QVariant &value)
{
    Database &db = screen().database();
    writeThenRun(m_masterpm, [&] {
        requireCommandRights(db, "sBitBtn17Click");
        // An empty table is refused only in Browse; during an insert the new record is the one
        // changed.
        if (m_masterpm->isEmpty() && m_masterpm->state() == TableCursor::State::Browse)
            throw TamselError(QStringLiteral("There is no master PM to change: insert one first."));
        // Edit is entered only from Browse; a record already in Edit or Insert keeps its state,
        // and the post below stores it either way.
        if (m_masterpm->state() == TableCursor::State::Browse)
            m_masterpm->edit();
        Field f = m_masterpm->field(field);
        // A null value (the blank meter item) clears the field rather than storing a value.
        if (value.isNull())
            f.clear();
        else
            f.setValue(value);
        m_masterpm->post();
    });
    // Refills the boxes from the record so they show what is actually stored, and refreshes the
    // outlook line for the new values.
    showMeterState();
}

} // namespace tamsel
