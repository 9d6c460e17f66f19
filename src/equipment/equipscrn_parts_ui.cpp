// The equipment screen's "  Parts List " tab: the major components of the machine in hand,
// each with the stock number of the stores item that replaces it.  A row keeps copies of its
// machine's code and description, taken when it is added and each time its information
// field is left; the stock number comes from the drop-down list or from the picker grid of
// stores items.
#include "admin/RecNoLbl_ui.h"
#include "app/dialogs.h"
#include "equipment/equipscrn.h"
#include "widgets/dbedit.h"
#include "widgets/dbgrid.h"
#include "widgets/dblookupcombo.h"
#include "widgets/dbnavigator.h"
#include "widgets/fieldlink.h"
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamsel {

namespace {

// Runs a write of the tab; its error is shown in a message box with its own text.
bool showingErrors(const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const DbError &e) {
        dialogs().message(e.text());
    } catch (const std::exception &e) {
        dialogs().message(QString::fromUtf8(e.what()));
    }
    return false;
}

// Calls back when a control is left or entered.
class FocusWatch : public QObject {
public:
    FocusWatch(QObject *parent, QEvent::Type type, std::function<void()> fn)
        : QObject(parent), m_type(type), m_fn(std::move(fn))
    {
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != m_type)
            return false;
        // The focus leaving for a popup or another window does not leave the control.
        const auto reason = static_cast<QFocusEvent *>(e)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            m_fn();
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_fn;
};

} // namespace

void Tequipmentscreen::buildPartsTab(QWidget *page)
{
    auto *lay = new QVBoxLayout(page);
    lay->addWidget(addTitle(page, EquipTab::PartsList));
    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(8);
    lay->addLayout(grid);

    auto *desc = new DbEdit(m_partslist, "EQuipdesc", page);
    desc->setObjectName("sDBEdit23");
    desc->setCapitals(true);
    desc->setReadOnly(true);
    desc->setFocusPolicy(Qt::NoFocus);
    desc->setFixedWidth(400);
    m_partInfo = new DbEdit(m_partslist, "Equippart", page);
    m_partInfo->setObjectName("sDBEdit24");
    m_partInfo->setCapitals(true);
    m_partInfo->setHelpText("Enter information about this major component.  IE: Motor Base 264T, 100HP, 3 Phase, "
                            "Hi-Eff, Long Shaft, 1730 RPM.");
    m_partInfo->setFixedWidth(760);
    m_partInfo->installEventFilter(new FocusWatch(m_partInfo, QEvent::FocusOut, [this] { partInfoExit(); }));
    m_stockCombo = new DbLookupCombo(page);
    m_stockCombo->setObjectName("sDBLookupComboBox8");
    m_stockCombo->bind(m_partslist, "stocknumber");
    m_stockCombo->setListSource(m_inventory, "inv_number");
    m_stockCombo->setHelpText("Select from the Pick-List, the Stock number for this Major Component.");
    m_stockCombo->setFixedWidth(200);
    m_stockCombo->installEventFilter(new FocusWatch(m_stockCombo, QEvent::FocusIn, [this] { stockNumberEnter(); }));
    auto *stockCell = new QHBoxLayout;
    stockCell->setSpacing(4);
    stockCell->addWidget(m_stockCombo);
    stockCell->addWidget(addQuickButton(ScreenId::Inventory, SelectorUnchanged, Right::ininventory));
    stockCell->addStretch();

    const std::pair<const char *, QWidget *> rows[] = {
        {"Equipment Description : ", desc}, {"Information on this Component : ", m_partInfo}};
    for (const auto &[text, w] : rows) {
        const int r = grid->rowCount();
        auto *l = new QLabel(QString::fromUtf8(text), page);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setBuddy(w);
        grid->addWidget(l, r, 0);
        grid->addWidget(w, r, 1, Qt::AlignLeft);
    }
    auto *stockLabel = new QLabel("Stock Number : ", page);
    stockLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    stockLabel->setBuddy(m_stockCombo);
    const int r = grid->rowCount();
    grid->addWidget(stockLabel, r, 0);
    grid->addLayout(stockCell, r, 1);
    grid->setColumnMinimumWidth(0, 220);
    grid->setColumnStretch(1, 1);
    registerControl("partslist", "equipdesc", desc);
    registerControl("partslist", "equippart", m_partInfo);
    registerControl("partslist", "stocknumber", m_stockCombo);

    m_partsRecNo = new TRecNoLabel(page);
    m_partsRecNo->setObjectName("RecNoLabel4");
    m_partsRecNo->setFixedSize(260, 24);
    m_partsRecNo->setAlignment(Qt::AlignCenter);
    m_partsRecNo->setFrameShape(QFrame::StyledPanel);
    m_partsRecNo->setDataSource(m_partslist);
    m_partsNav = new DbNavigator(m_partslist, page);
    m_partsNav->setObjectName("sDBNavigator4");
    m_partsNav->setHook([this](DbNavigator::Button b) { partsNavigated(b); });
    auto *navRow = new QHBoxLayout;
    navRow->addWidget(m_partsRecNo);
    navRow->addWidget(m_partsNav);
    navRow->addStretch();
    lay->addLayout(navRow);

    auto *grids = new QHBoxLayout;
    lay->addLayout(grids, 1);
    m_partsGrid = new DbGrid(page);
    m_partsGrid->setObjectName("sDBGrid4");
    m_partsGrid->bind(m_partslist);
    m_partsGrid->setColumns(
        {{"equipdesc", "EQuipment", 220}, {"equippart", "  Information", 300}, {"stocknumber", "  Stock Number : ", 140}});
    m_partsGrid->setEnabled(false);
    grids->addWidget(m_partsGrid, 3);
    // The stores items to pick from, hidden until the stock number is entered.  It is bound
    // when first shown, so opening the screen never counts the stores.
    m_picker = new DbGrid(page);
    m_picker->setObjectName("sDBGrid5");
    m_picker->setHelpText("Select from the Pick-List, the Stock number for this Major Component.");
    m_picker->hide();
    connect(m_picker, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { pickerDoubleClick(index.row()); });
    grids->addWidget(m_picker, 2);
}

void Tequipmentscreen::partsNavigated(int button)
{
    switch (DbNavigator::Button(button)) {
    case DbNavigator::Insert:
        // The new row takes its machine's code and description and is stored at once.
        showingErrors([this] { copyMachineIntoPart(*m_partslist, *m_equipment); });
        m_partInfo->setFocus(Qt::OtherFocusReason);
        break;
    case DbNavigator::First:
    case DbNavigator::Prior:
    case DbNavigator::Next:
    case DbNavigator::Last:
    case DbNavigator::Delete:
        dialogs().beep();
        break;
    default:
        break;
    }
}

void Tequipmentscreen::partInfoExit()
{
    // Without a machine in hand there is nothing to copy; without a row (none typed, none
    // added) there is nothing to write.
    if (!m_partslist->isOpen() || m_equipment->isEmpty() || m_partslist->isEmpty())
        return;
    if (!FieldLink::updateRecord(m_partslist))
        return;
    showingErrors([this] { copyMachineIntoPart(*m_partslist, *m_equipment); });
}

void Tequipmentscreen::stockNumberEnter()
{
    if (!m_pickerBound) {
        m_picker->bind(m_inventory);
        m_picker->setColumns({{"inv_number", "Inventory Number", 140}, {"inv_short_desc", "Description", 260}});
        m_pickerBound = true;
    }
    m_picker->show();
    m_picker->setFocus(Qt::OtherFocusReason);
}

void Tequipmentscreen::pickerDoubleClick(int row)
{
    if (!m_pickerBound || !m_picker->gridModel()->moveCursorTo(row))
        return;
    const QString number = m_inventory->field("inv_number").asString();
    if (!FieldLink::updateRecord(m_partslist))
        return;
    if (!showingErrors([&] { setPartStockNumber(*m_partslist, number); }))
        return;
    m_partsNav->setFocus(Qt::OtherFocusReason);
    m_picker->hide();
}

} // namespace tamsel
