#include "equipment/masterpmpage_ui.h"
#include "app/access.h"
#include "equipment/equipscrn.h"
#include "equipment/pmissue.h"
#include "widgets/controlrules.h"
#include "widgets/dbdateedit.h"
#include "widgets/dbedit.h"
#include "widgets/dblookupcombo.h"
#include "widgets/dbmemo.h"
#include "widgets/dbnavigator.h"
#include "widgets/fieldlink.h"
#include <QGridLayout>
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

    auto *instructions = new DbMemo(m_masterpm, "instructions", this);
    instructions->setObjectName("sDBMemo5");
    instructions->setCapitals(true);
    instructions->setFixedHeight(140);
    instructions->setHelpText("Enter all instructions for Trades Person or add an attachment.");
    const int r = grid->rowCount();
    grid->addWidget(fieldLabel("Instructions : ", instructions), r, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(instructions, r, 1);

    auto *attach = new QPushButton("Atachments ", this);
    attach->setObjectName("sBitBtn5");
    attach->setFocusPolicy(Qt::NoFocus);
    connect(attach, &QPushButton::clicked, this, [this] {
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

    const std::pair<const char *, QWidget *> controls[] = {
        {"pmname", name},          {"category", trade},     {"duration", duration},  {"startdate", start},
        {"freqnum", days},         {"instructions", instructions}, {"attach", attachMemo}, {"codedesc", machine}};
    for (const auto &[field, w] : controls)
        screen.registerControl("masterpm", QString::fromLatin1(field), w);

    // A new master PM is stored at once with its machine; a post sets the machine again.
    makeNavigator(m_masterpm, 5, name, [this] {
        runRule([this] { setPmMachine(*m_masterpm, *m_equipment, true); });
    });
    m_navigator->setBeforeHook([this](DbNavigator::Button b) {
        if (b == DbNavigator::Post)
            setPmMachine(*m_masterpm, *m_equipment, false);
    });
    connect(m_navigator, &DbNavigator::clicked, this, [name](DbNavigator::Button b) {
        if (b == DbNavigator::Post)
            name->setFocus(Qt::OtherFocusReason);
    });
    lay->addLayout(navigatorRow());
    lay->addStretch();
}

} // namespace tamsel
