/*
 * Builds the Parts List tab of the equipment screen and handles its events. The constructor lays
 * out the description, information and stock-number fields on the partslist cursor and registers
 * them with the screen. It also adds a navigator, a grid of rows, and a hidden picker grid over
 * the inventory cursor. Adding a row or leaving the information field copies the machine from the
 * equipment cursor into the row. Entering the stock number binds and shows the picker. A
 * double-click in the picker writes the chosen number into the row. storesChanged refreshes the
 * picker only after it has been bound.
 */
#include "equipment/partslistpage_ui.h"
#include "app/dialogs.h"
#include "equipment/equipscrn.h"
#include "widgets/controlrules.h"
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

PartsListPage::PartsListPage(Tequipmentscreen &screen)
    : EquipPage(screen, EquipTab::PartsList), m_equipment(table("equipment")), m_partslist(table("partslist")),
      m_inventory(table("inventory"))
{
    postsOnClose({m_partslist});
    QVBoxLayout *lay = pageLayout();
    QGridLayout *grid = fieldGrid(lay);

    auto *desc = new DbEdit(m_partslist, "EQuipdesc", this);
    desc->setObjectName("sDBEdit23");
    desc->setCapitals(true);
    // The description is a copy of the machine's and is never typed here, so it is read-only and
    // skipped by focus.
    desc->setReadOnly(true);
    desc->setFocusPolicy(Qt::NoFocus);
    desc->setFixedWidth(400);
    m_partInfo = new DbEdit(m_partslist, "Equippart", this);
    m_partInfo->setObjectName("sDBEdit24");
    m_partInfo->setCapitals(true);
    m_partInfo->setFixedWidth(760);
    setControlRules(m_partInfo, {.help = "Enter information about this major component.  IE: Motor Base 264T, 100HP, "
                                         "3 Phase, Hi-Eff, Long Shaft, 1730 RPM.",
                                 .leave = [this] { partInfoExit(); }});
    auto *stockCombo = new DbLookupCombo(this);
    stockCombo->setObjectName("sDBLookupComboBox8");
    stockCombo->bind(m_partslist, "stocknumber");
    stockCombo->setListSource(m_inventory, "inv_number");
    stockCombo->setFixedWidth(200);
    setControlRules(stockCombo, {.help = "Select from the Pick-List, the Stock number for this Major Component.",
                                 .enter = [this] { stockNumberEnter(); }});
    // The combo and its quick button to the Inventory screen come back as a layout, so the cell is
    // placed with addLayout below rather than in the loop of plain widgets.
    QHBoxLayout *stockCell = withQuickButton(stockCombo, ScreenId::Inventory, SelectorUnchanged, Right::ininventory);

    // The two plain fields share one loop, each taking the next free row of the grid.
    const std::pair<const char *, QWidget *> rows[] = {
        {"Equipment Description : ", desc}, {"Information on this Component : ", m_partInfo}};
    for (const auto &[text, w] : rows) {
        const int r = grid->rowCount();
        grid->addWidget(fieldLabel(QString::fromUtf8(text), w), r, 0);
        grid->addWidget(w, r, 1, Qt::AlignLeft);
    }
    const int r = grid->rowCount();
    grid->addWidget(fieldLabel("Stock Number : ", stockCombo), r, 0);
    grid->addLayout(stockCell, r, 1);
    grid->setColumnMinimumWidth(0, 220);
    grid->setColumnStretch(1, 1);
    // Each control is registered under its table and field name, so the screen can find it by
    // them.
    screen.registerControl("partslist", "equipdesc", desc);
    screen.registerControl("partslist", "equippart", m_partInfo);
    screen.registerControl("partslist", "stocknumber", stockCombo);

    // A new row takes its machine's code and description and is stored at once.
    makeNavigator(m_partslist, 4, m_partInfo, [this] {
        runRule([this] { copyMachineIntoPart(*m_partslist, *m_equipment); }, ErrorShown::MessageBox);
    });
    lay->addLayout(navigatorRow());

    auto *grids = new QHBoxLayout;
    lay->addLayout(grids, 1);
    grids->addWidget(addGrid(m_partslist, 4,
                             {{"equipdesc", "EQuipment", 220},
                              {"equippart", "  Information", 300},
                              {"stocknumber", "  Stock Number : ", 140}}),
                     3);
    // It is bound when first shown, so opening the screen never counts the stores.
    m_picker = new DbGrid(this);
    m_picker->setObjectName("sDBGrid5");
    m_picker->setHelpText("Select from the Pick-List, the Stock number for this Major Component.");
    m_picker->hide();
    connect(m_picker, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { pickerDoubleClick(index.row()); });
    grids->addWidget(m_picker, 2);
}

void PartsListPage::partInfoExit()
{
    // Without a machine in hand there is nothing to copy; without a row (none typed, none
    // added) there is nothing to write.
    if (!m_partslist->isOpen() || m_equipment->isEmpty() || m_partslist->isEmpty())
        return;
    // The copy runs through writeThenRun on the parts list, and any error is shown in a message
    // box.
    writeThenRun(m_partslist, [this] { copyMachineIntoPart(*m_partslist, *m_equipment); }, ErrorShown::MessageBox);
}

void PartsListPage::stockNumberEnter()
{
    // The picker is bound and given its columns on the first entry only; later entries just show
    // it again.
    if (!m_pickerBound) {
        m_picker->bind(m_inventory);
        m_picker->setColumns({{"inv_number", "Inventory Number", 140}, {"inv_short_desc", "Description", 260}});
        m_pickerBound = true;
    }
    m_picker->show();
    m_picker->setFocus(Qt::OtherFocusReason);
}

void PartsListPage::pickerDoubleClick(int row)
{
    // The picker is bound to the inventory cursor, so moving its cursor to the row makes that
    // row's inv_number the one read next. An unbound picker or a row the cursor cannot reach is
    // ignored.
    if (!m_pickerBound || !m_picker->gridModel()->moveCursorTo(row))
        return;
    const QString number = m_inventory->field("inv_number").asString();
    // If writing the number fails, the picker stays shown and focus stays put, so another row can
    // be picked.
    if (!writeThenRun(m_partslist, [&] { setPartStockNumber(*m_partslist, number); }, ErrorShown::MessageBox))
        return;
    m_navigator->setFocus(Qt::OtherFocusReason);
    m_picker->hide();
}

void PartsListPage::storesChanged()
{
    // An unbound picker has nothing to refresh; it reads the stores fresh when it is first bound.
    if (m_pickerBound)
        runRule([this] { m_inventory->refresh(); });
}

} // namespace tamsel
