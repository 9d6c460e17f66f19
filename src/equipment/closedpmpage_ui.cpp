#include "equipment/closedpmpage_ui.h"
#include "app/access.h"
#include "app/helpers.h"
#include "equipment/equipscrn.h"
#include "equipment/pmissue.h"
#include "widgets/controlrules.h"
#include "widgets/dbcheckbox.h"
#include "widgets/dbedit.h"
#include "widgets/dbgrid.h"
#include "widgets/dblookupcombo.h"
#include "widgets/dbmemo.h"
#include "widgets/dbnavigator.h"
#include "widgets/fieldlink.h"
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tamsel {

ClosedPmPage::ClosedPmPage(Tequipmentscreen &screen)
    : EquipPage(screen, EquipTab::ClosedPM), m_pmissue(table("pmissue")), m_employee(table("employee"))
{
    postsOnClose({m_pmissue});
    QVBoxLayout *lay = pageLayout();
    // The issued PM clicked in the grid is the one the fields below close, cost and annotate.
    lay->addWidget(addGrid(m_pmissue, 7,
                           {{"pmclose", "Closed?", 70, false},
                            {"pmname", "PM Name", 260, false},
                            {"issuedate", "Date of Issue", 110, false},
                            {"codedesc", "Description", 420, false},
                            {"category", "Trade", 160, false}},
                           GridUse::PicksRows),
                   1);
    QGridLayout *grid = fieldGrid(lay);

    auto *info = new DbMemo(m_pmissue, "closeinfo", this);
    info->setObjectName("sDBMemo7");
    info->setFixedHeight(120);
    grid->addWidget(fieldLabel("Close PM Info : ", info), 0, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(info, 0, 1, 1, 3);
    screen.registerControl("pmissue", "closeinfo", info);
    for (int n = 1; n <= 3; ++n) {
        auto *trades = new DbLookupCombo(this);
        trades->setObjectName(QStringLiteral("sDBLookupComboBox%1").arg(9 + n));
        const QString field = QStringLiteral("trades%1").arg(n);
        trades->bind(m_pmissue, field);
        trades->setListSource(m_employee, "emp_name");
        trades->setBlankChoice(true);   // a tradesman chosen by mistake can be cleared
        trades->setFixedWidth(260);
        grid->addWidget(fieldLabel(QStringLiteral("Tradesman %1 : ").arg(n), trades), n, 0);
        grid->addWidget(trades, n, 1, Qt::AlignLeft);
        screen.registerControl("pmissue", field, trades);
    }
    auto *cost = new DbEdit(m_pmissue, "totcost", this);
    cost->setObjectName("sDBEdit29");
    cost->setFixedWidth(120);
    cost->setDecimals(2);
    // Entering the field works the cost out from the PM's duration and its tradesmen's rates;
    // without the right to the issued PMs it is refused and recorded like any other change.
    setControlRules(cost, {.enter = [this] {
                               if (!runRule([this] { checkChange(m_pmissue); }))
                                   return;
                               writeThenRun(m_pmissue, [this] { storePmTradesCost(*m_pmissue, *m_employee); },
                                            ErrorShown::MessageBox);
                           }});
    grid->addWidget(fieldLabel("Trades Cost : ", cost), 1, 2);
    grid->addWidget(cost, 1, 3, Qt::AlignLeft);
    screen.registerControl("pmissue", "totcost", cost);
    auto *close = new DbCheckBox(m_pmissue, "pmclose", "Clse this PM : ", this);
    close->setObjectName("sDBCheckBox3");
    close->setLayoutDirection(Qt::RightToLeft);
    grid->addWidget(close, 2, 2, 1, 2, Qt::AlignLeft);
    screen.registerControl("pmissue", "pmclose", close);
    // Closing (the check box or the grids' "Closed?" cell) records the day; reopening clears it.
    // A meter PM counted from the closing takes its next due value from the meter's reading at
    // the moment it was checked closed, once the row is stored closed.
    connect(m_pmissue, &TableCursor::fieldChanged, this, [this](int column) {
        if (column != m_pmissue->columnOf(QStringLiteral("pmclose")))
            return;
        notePmClosed(*m_pmissue, now().date());
        m_closing.reset();
        if (m_pmissue->state() == TableCursor::State::Edit && m_pmissue->field(QStringLiteral("pmclose")).asBool())
            m_closing = Closing{m_pmissue->rowId(), now()};
    });
    connect(m_pmissue, &TableCursor::posted, this, [this] {
        if (!m_closing || m_pmissue->rowId() != m_closing->pmissId || m_pmissue->state() != TableCursor::State::Browse)
            return;
        const Closing closing = *m_closing;
        m_closing.reset();
        runRule([&] {
            // The Master PM tab shows the next due value set (unless a master PM is being typed).
            TableCursor *masters = table("masterpm");
            if (settleMeterPmClosed(this->screen().database(), closing.pmissId, closing.at) &&
                masters->state() == TableCursor::State::Browse)
                masters->refresh();
        });
    });
    grid->setColumnMinimumWidth(0, 150);
    grid->setColumnStretch(3, 1);

    m_navigator = new DbNavigator(m_pmissue, this);
    m_navigator->setObjectName("sDBNavigator7");
    m_navigator->setVisibleButtons({DbNavigator::Edit, DbNavigator::Post, DbNavigator::Cancel, DbNavigator::Refresh});
    EntryScreen::hookNavigator(m_navigator, info);
    auto *row = new QHBoxLayout;
    row->addWidget(m_navigator);
    row->addStretch();
    lay->addLayout(row);
}

} // namespace tamsel
