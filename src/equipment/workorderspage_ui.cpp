/*
 * Builds the work-orders tab of the equipment screen: a sub-tab widget whose four pages hold
 * data-bound controls and a navigator over the workorder, woparts or wolabour cursor. Guards set
 * on those cursors make every insert and change ask for the work-order right first. Lines also
 * need a work order in hand that is not closed, and parts lines are posted only through
 * postPartsLine, so the stock moves with them. Each control's leave rule runs a work-order rule
 * through writeThenRun. Every builder adds read-only setters to m_readOnly, and applyRights runs
 * them each time the tab is shown.
 */
#include "equipment/workorderspage_ui.h"
#include "admin/RecNoLbl.h"
#include "app/access.h"
#include "app/dialogs.h"
#include "app/helpers.h"
#include "app/session.h"
#include "app/settings.h"
#include "equipment/equipscrn.h"
#include "equipment/lumoSearchTreeview.h"
#include "equipment/workorders.h"
#include "reports/screenreports_ui.h"
#include "widgets/controlrules.h"
#include "widgets/dbcheckbox.h"
#include "widgets/dbdateedit.h"
#include "widgets/dbedit.h"
#include "widgets/dbgrid.h"
#include "widgets/dblookupcombo.h"
#include "widgets/dbmemo.h"
#include "widgets/dbnavigator.h"
#include "widgets/fieldlink.h"
#include "widgets/infobar.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tamsel {

// The colour of every row in the drill-down tree except a selected leaf.
const QColor DrillDownItemDelegate::MoneyGreen(192, 220, 192);

// A selected leaf is drawn red on yellow. Every other row, including a selected branch, gets the
// green background, and its highlight colours are set to match. A selected branch therefore looks
// the same as an unselected row, and only a leaf shows as picked.
void DrillDownItemDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // A row counts as a leaf when the model reports no children for it; an index with no model is
    // never treated as a leaf.
    const bool leaf = index.model() && !index.model()->hasChildren(index);
    if (leaf && (option->state & QStyle::State_Selected)) {
        option->backgroundBrush = QBrush(Qt::yellow);
        option->palette.setColor(QPalette::Text, Qt::red);
        option->palette.setColor(QPalette::HighlightedText, Qt::red);
        option->palette.setColor(QPalette::Highlight, Qt::yellow);
    } else {
        option->backgroundBrush = QBrush(MoneyGreen);
        option->palette.setColor(QPalette::Highlight, MoneyGreen);
        option->palette.setColor(QPalette::HighlightedText, option->palette.color(QPalette::Text));
    }
}

// A missing or bad outline file is reported; the screen still works.
QWidget *makeDrillDownTree(QWidget *parent)
{
    // Hidden at first: entering the work-area field shows it. It loads the outline named by
    // appPaths().equipListFile.
    auto *tree = new TLumoSearchTreeview(parent);
    tree->setObjectName(QStringLiteral("TV"));
    tree->setHeaderHidden(true);
    tree->setItemDelegate(new DrillDownItemDelegate(tree));
    tree->hide();
    tree->LoadFromFileAtStart(appPaths().equipListFile);
    return tree;
}

namespace {

// A label and its control (or the control's cell) as the next row of a grid.
void addRow(QGridLayout *grid, QLabel *label, QWidget *control, QLayout *cell = nullptr)
{
    // Each call adds the label and control below the rows already in the grid.
    const int r = grid->rowCount();
    grid->addWidget(label, r, 0);
    // A cell layout is used when a quick button sits beside the control.
    if (cell)
        grid->addLayout(cell, r, 1);
    else
        grid->addWidget(control, r, 1, Qt::AlignLeft);
}

} // namespace

// Order matters: the sub-tab pages must exist before the build functions fill them, and the cursor
// guards and post rule are set before any control can change a row.
WorkOrdersPage::WorkOrdersPage(Tequipmentscreen &screen)
    : EquipPage(screen, EquipTab::WorkOrders), m_equipment(table("equipment")), m_workorder(table("workorder")),
      m_woparts(table("woparts")), m_wolabour(table("wolabour")), m_inventory(table("inventory")),
      m_employee(table("employee"))
{
    postsOnClose({m_workorder, m_woparts, m_wolabour});
    followCloseDay(*m_workorder);   // "Close this Work Order ?" keeps the day it was closed
    QVBoxLayout *lay = pageLayout();
    sPageControl2 = new QTabWidget(this);
    sPageControl2->setObjectName("sPageControl2");
    lay->addWidget(sPageControl2, 1);
    // The four pages are added in WorkOrderTab order, so int(WorkOrderTab::X) is the page's index
    // in the calls below.
    for (int t = 0; t < 4; ++t) {
        auto *sub = new QWidget(sPageControl2);
        sub->setObjectName(QString("sTabSheet%1").arg(9 + t));   // numbered after the screen's first eight tabs
        sPageControl2->addTab(sub, workOrderTabCaption(WorkOrderTab(t)));
    }
    // A work order belongs to the machine in hand, a line to the work order in hand; without
    // the right to work on work orders none is added.
    setInsertGuard(m_workorder, [this] {
        requireWorkOrderRight();
        requireMachineInHand(*m_equipment);
    });
    // One guard serves both line cursors: the right, then a work order in hand, then that work
    // order not closed.
    for (TableCursor *lines : {m_woparts, m_wolabour})
        setInsertGuard(lines, [this] {
            requireWorkOrderRight();
            requireWorkOrderInHand(*m_workorder);
            requireOpenWorkOrder(*m_workorder);
        });
    // Every change from this tab (a control, a grid cell, the navigators, the drill-down
    // tree) asks the work-order right first: refused and recorded without it.
    // The lines of a closed work order take no typing either, so that no change is left
    // pending that could never be posted.
    setChangeGuard(m_workorder, [this] { requireWorkOrderRight(); });
    for (TableCursor *lines : {m_woparts, m_wolabour})
        setChangeGuard(lines, [this] {
            requireWorkOrderRight();
            requireOpenWorkOrder(*m_workorder);
        });
    // A parts line being edited is posted with the stock in step, whatever moves away from it.
    setPostRule(m_woparts, [this] { postPartsLine(*m_woparts, *m_inventory); });
    // A sub-tab changed: the information bar tells the help of the control the focus is in now.
    connect(sPageControl2, &QTabWidget::currentChanged, this, [this] {
        // There may be no information bar; then nothing is told.
        if (InfoBar *bar = this->screen().infoBar())
            bar->setText(helpTextOf(this->screen().focusWidget()));
    });
    // buildOpen also creates the drill-down tree TV, which hideDrillDown and onLeafNodeChecked
    // use.
    buildOpen(sPageControl2->widget(int(WorkOrderTab::Open)));
    buildParts(sPageControl2->widget(int(WorkOrderTab::AssignParts)));
    buildTrades(sPageControl2->widget(int(WorkOrderTab::AssignTrades)));
    buildClose(sPageControl2->widget(int(WorkOrderTab::Close)));
    // The reports see the work order, its parts lines and the Company table; printClick runs the
    // work-order sheet through them.
    m_reports = std::make_unique<reports::ScreenReports>(screen.database(), &screen,
                                                         std::initializer_list<TableCursor *>{
                                                             m_workorder, m_woparts, table("Company")});
}

WorkOrdersPage::~WorkOrdersPage() = default;

// Puts a framed record-number label and a navigator side by side in one row of `lay`. `number`
// gives both their object names, for example RecNoLabel7 and sDBNavigator7 for the parts page.
DbNavigator *WorkOrdersPage::subNavigatorFor(QWidget *tab, QVBoxLayout *lay, TableCursor *cursor, int number,
                                             QWidget *first)
{
    auto *recNo = TRecNoLabel::framed(cursor, tab, QString("RecNoLabel%1").arg(number));
    recNo->setFixedSize(260, 24);
    auto *nav = new DbNavigator(cursor, tab);
    nav->setObjectName(QString("sDBNavigator%1").arg(number));
    EntryScreen::hookNavigator(nav, first);
    // Changing rows is for those with the right: refused and recorded otherwise; a work order
    // still holding lines is not deleted.
    nav->setDeleteGuard([this, cursor] {
        requireWorkOrderRight();
        // Only a stored work order has its lines counted. An empty cursor or a row still being
        // inserted skips the check, and the line navigators ask only for the right.
        if (cursor == m_workorder && !m_workorder->isEmpty() && m_workorder->state() != TableCursor::State::Insert)
            checkWorkOrderDeletable(m_workorder->database(), m_workorder->field("woid").asInteger());
    });
    // Leaving the work order in hand: its parts and labour lines being typed are posted
    // first, or the move is refused with the error.
    if (cursor == m_workorder)
        nav->setBeforeLeave([this] { return postLines(); });
    auto *row = new QHBoxLayout;
    row->addWidget(recNo);
    row->addWidget(nav);
    row->addStretch();
    lay->addLayout(row);
    return nav;
}

// The Open page: the work order's own fields in a grid, the drill-down tree beside them, the two
// memos below, and the navigator with the print button at the bottom.
void WorkOrdersPage::buildOpen(QWidget *tab)
{
    auto *lay = new QVBoxLayout(tab);
    auto *columns = new QHBoxLayout;
    lay->addLayout(columns);
    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(6);
    columns->addLayout(grid, 1);

    auto *task = new DbEdit(m_workorder, "task", tab);
    task->setObjectName("sDBEdit40");
    task->setCapitals(true);
    task->setFixedWidth(420);
    setControlRules(task, {.help = "Enter the task or job for this Work Order."});
    addRow(grid, fieldLabel("Task : ", task), task);
    auto *area = new DbEdit(m_workorder, "equipname", tab);
    area->setObjectName("sDBEdit41");
    area->setCapitals(true);
    area->setFixedWidth(420);
    // Entering it shows the equipment tree, every node open and the focus in it: a leaf
    // picked there is the work area.
    setControlRules(area, {.help = "Select from the Equipment Tree, the Work Area for this Work Order.",
                           .enter = [this] {
                               // Without the right the tree stays hidden. The field itself is made
                               // read-only by applyRights.
                               if (!session().Rights.has(Right::inworkorders))
                                   return;
                               TV->show();
                               if (auto *tree = qobject_cast<QTreeWidget *>(TV))
                                   tree->expandAll();
                               TV->setFocus(Qt::OtherFocusReason);
                           }});
    addRow(grid, fieldLabel("Equipment Drill Down : ", area), area);

    struct Lookup {
        const char *field, *label, *help, *table, *listField;
        // The pick-list number is passed to withQuickButton; a lookup with 0 gets no quick button.
        int selector;   // the pick list its quick button opens; 0 for none
    };
    const Lookup lookups[] = {
        {"wotype", "Work Order Type : ", "Select from the Pick-List your Work Order type.", "wotype", "wotype", 8},
        {"failcode", "Failure Code : ", "Select from the Pick-List the probable Failure Code.", "failurecode",
         "failurecode", 2},
        {"creator", "Originator : ", "Select from the Pick-List the Originator of this Work Order.", "employee",
         "emp_name", 0},
    };
    // Combos are numbered in the order they are added: wotype 20, failcode 21, creator 22, Trade
    // 23, priority 24.
    int comboNo = 20;
    auto addLookup = [&](const Lookup &l) {
        auto *c = new DbLookupCombo(tab);
        c->setObjectName(QString("sDBLookupComboBox%1").arg(comboNo++));
        c->bind(m_workorder, QString::fromLatin1(l.field));
        c->setListSource(table(QString::fromLatin1(l.table)), QString::fromLatin1(l.listField));
        c->setHelpText(QString::fromUtf8(l.help));
        c->setFixedWidth(270);
        // Each combo adds its own read-only setter, so applyRights reaches the two added after the
        // loop as well.
        m_readOnly.push_back([c](bool ro) { c->setReadOnly(ro); });
        if (l.selector)
            addRow(grid, fieldLabel(QString::fromUtf8(l.label), c), c,
                   withQuickButton(c, ScreenId::PickList, l.selector, Right::inpicklist));
        else
            addRow(grid, fieldLabel(QString::fromUtf8(l.label), c), c);
        // Registered under its bound field name; onLeafNodeChecked finds the "wotype" combo this
        // way to give it the focus.
        screen().registerControl("workorder", QString::fromLatin1(l.field), c);
    };
    for (const Lookup &l : lookups)
        addLookup(l);
    auto *created = new DbDateEdit(m_workorder, "created", tab);
    created->setObjectName("sDBDateEdit5");
    created->setHelpText("Seelct from the Calenard-Drop-Down-Box, the Date for this work Order.");
    created->setFixedWidth(150);
    addRow(grid, fieldLabel("Issue Date : ", created), created);
    // Added after the issue date so Trade and Priority sit below it in the grid.
    addLookup({"Trade", "Trade : ", "Select from the Pick-List the Trades this Work Order should be assigned to.",
               "trades", "trades", 6});
    addLookup({"priority", "Priority : ", "Select from the Pick-List, the Priority Code for this Work Order.",
               "prioritycode", "prioritycode", 4});
    // The work order's number is only shown: read-only and never focused, so it takes no setter in
    // m_readOnly.
    auto *woid = new DbEdit(m_workorder, "woid", tab);
    woid->setObjectName("sDBEdit42");
    woid->setReadOnly(true);
    woid->setFocusPolicy(Qt::NoFocus);
    woid->setFixedWidth(100);
    addRow(grid, fieldLabel("Work Order : ", woid), woid);
    grid->setColumnMinimumWidth(0, 200);
    // An empty stretching row below the last one keeps the rows packed at the top.
    grid->setRowStretch(grid->rowCount(), 1);

    // TV is kept so it can be shown from the work-area field and hidden by hideDrillDown, shown()
    // and onLeafNodeChecked.
    TV = makeDrillDownTree(tab);
    TV->setFixedWidth(380);
    // The tree takes the focus from the drill-down field: the bar keeps telling what it is for.
    setHelpText(TV, QStringLiteral("Select from the Equipment Tree, the Work Area for this Work Order."));
    columns->addWidget(TV);
    // The search tree view raises this when a leaf's label is clicked.
    if (auto *tree = qobject_cast<TLumoSearchTreeview *>(TV))
        connect(tree, &TLumoSearchTreeview::OnLeafNodeChecked, this, [this](QObject *, QTreeWidgetItem *item) {
            if (item)
                onLeafNodeChecked(TLumoSearchTreeview::nodeText(item));
        });

    auto *memos = new QGridLayout;
    lay->addLayout(memos);
    auto *desc = new DbMemo(m_workorder, "completedesc", tab);
    desc->setObjectName("sDBMemo10");
    desc->setCapitals(true);
    desc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    desc->setFixedHeight(110);
    // Leaving it keeps the description in lines of 85 columns.
    setControlRules(desc, {.help = "Enter up to 32 pages of information on this work Order.", .leave = [this] {
                               // With no work order there is nothing to rewrap.
                               if (m_workorder->isEmpty())
                                   return;
                               // The rewrap posts the description, so it goes through writeThenRun
                               // like the other leave rules.
                               writeThenRun(m_workorder, [this] { rewrapWorkDescription(*m_workorder); });
                           }});
    memos->addWidget(fieldLabel("Description of work : ", desc), 0, 0, Qt::AlignRight | Qt::AlignTop);
    memos->addWidget(desc, 0, 1);
    m_attach = new QPushButton("Attach :", tab);
    m_attach->setObjectName("sBitBtn30");
    m_attach->setFocusPolicy(Qt::NoFocus);
    connect(m_attach, &QPushButton::clicked, this, [this] { attachClick(); });
    auto *notes = new DbMemo(m_workorder, "Notes", tab);
    notes->setObjectName("sDBMemo11");
    notes->setCapitals(true);
    notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    notes->setLineWrapMode(QPlainTextEdit::NoWrap);
    notes->setFixedHeight(70);
    setControlRules(notes, {.help = "Attach all pertinet information (pictures/Blueprints/Work Procedures) to this "
                                    "Work Order."});
    memos->addWidget(m_attach, 1, 0, Qt::AlignRight | Qt::AlignTop);
    memos->addWidget(notes, 1, 1);
    memos->setColumnMinimumWidth(0, 200);
    // Registered so that the screen can find each control by table and field.
    for (auto [field, w] : {std::pair<const char *, QWidget *>{"task", task}, {"equipname", area}, {"created", created},
                            {"woid", woid}, {"completedesc", desc}, {"Notes", notes}})
        screen().registerControl("workorder", QString::fromLatin1(field), w);
    // One setter covers the five typed controls of this page; the work-order number is always
    // read-only and is left out.
    m_readOnly.push_back([task, area, created, desc, notes](bool ro) {
        task->setReadOnly(ro);
        area->setReadOnly(ro);
        created->setReadOnly(ro);
        desc->setReadOnly(ro);
        notes->setReadOnly(ro);
    });

    auto *row = new QHBoxLayout;
    // The work order's navigator on this page, number 6, with the task field passed to
    // hookNavigator.
    DbNavigator *nav = subNavigatorFor(tab, lay, m_workorder, 6, task);
    m_navigators[size_t(WorkOrderTab::Open)] = nav;
    // Pressing Edit asks for the right first; a refusal stops the button.
    nav->setBeforeHook([this](DbNavigator::Button b) {
        if (b == DbNavigator::Edit)
            requireWorkOrderRight();
    });
    m_print = new QPushButton("Print Work Order", tab);
    m_print->setObjectName("sBitBtn31");
    connect(m_print, &QPushButton::clicked, this, [this] { printClick(); });
    row->addStretch();
    row->addWidget(m_print);
    lay->addLayout(row);
}

// The Assign Parts page: the line's fields (ids, number and price shown read-only), a scan box,
// the navigator and a grid of the work order's parts lines.
void WorkOrdersPage::buildParts(QWidget *tab)
{
    auto *lay = new QVBoxLayout(tab);
    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(6);
    lay->addLayout(grid);
    // A shown-only field: read-only, never focused, a fixed 150 wide, and registered under its
    // field.
    auto readOnlyEdit = [&](const char *field, const char *label, bool money, const char *name) {
        auto *e = new DbEdit(m_woparts, QString::fromLatin1(field), tab);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setMoney(money);
        e->setFixedWidth(150);
        addRow(grid, fieldLabel(QString::fromUtf8(label), e), e);
        screen().registerControl("woparts", QString::fromLatin1(field), e);
        return e;
    };
    readOnlyEdit("wopartsid", "Parts Wo ID : ", false, "sDBEdit43");
    readOnlyEdit("woid", "Work Order ID : ", false, "sDBEdit44");
    auto *units = new DbEdit(m_woparts, "woinvunits", tab);
    units->setObjectName("sDBEdit45");
    units->setFixedWidth(150);
    // New units on a charged line: the total follows, the stock moves by the change.
    setControlRules(units, {.help = "Enter the number of Units required for thsis Job.", .leave = [this] {
                                // With no line there is nothing to recompute or post.
                                if (m_woparts->isEmpty())
                                    return;
                                // A rule error here is shown in a message box.
                                writeThenRun(m_woparts, [this] { changeLineUnits(*m_woparts, *m_inventory); },
                                             ErrorShown::MessageBox);
                            }});
    addRow(grid, fieldLabel("Units Needed : ", units), units);
    auto *item = new DbLookupCombo(tab);
    item->setObjectName("sDBLookupComboBox30");
    item->bind(m_woparts, "woinvsdesc");
    item->setListSource(m_inventory->database(), "inventory", "shortdesc", "inv_short_desc");
    item->setFixedWidth(300);
    setControlRules(item, {.help = "Seelct from the Pick-List the description of the Inventor Item.  The rest will "
                                   "be filled out for you.",
                           .leave = [this] {
                               if (m_woparts->isEmpty())
                                   return;
                               writeThenRun(m_woparts, [this] { chargeChosenItem(*m_woparts, *m_inventory); },
                                            ErrorShown::MessageBox);
                           }});
    addRow(grid, fieldLabel("Inventory Item Description : ", item), item);
    // The number keeps its letters as the item holds them; capitals only affect how typing is
    // handled, and the field is read-only.
    DbEdit *number = readOnlyEdit("woinvnumber", "Inventory Item Number : ", false, "sDBEdit46");
    number->setCapitals(true);
    readOnlyEdit("woinvprice", "Unit Price $ : ", true, "sDBEdit47");
    auto *total = new DbEdit(m_woparts, "wototal", tab);
    total->setObjectName("sDBEdit48");
    total->setMoney(true);
    total->setFixedWidth(150);
    addRow(grid, fieldLabel("Total Price, this Line :$ : ", total), total);
    grid->setColumnMinimumWidth(0, 220);
    grid->setColumnStretch(1, 1);
    // These three are built by hand, so they are registered here and not by readOnlyEdit.
    screen().registerControl("woparts", "woinvunits", units);
    screen().registerControl("woparts", "woinvsdesc", item);
    screen().registerControl("woparts", "wototal", total);
    // Only the three typed controls are switched; the shown-only fields stay read-only for
    // everyone.
    m_readOnly.push_back([units, item, total](bool ro) {
        units->setReadOnly(ro);
        item->setReadOnly(ro);
        total->setReadOnly(ro);
    });

    // A scanner at the stores counter types the stock number on the item's label and Enter.
    m_partScan = new QLineEdit(tab);
    m_partScan->setObjectName("partscanbox");
    m_partScan->setFixedWidth(300);
    m_partScan->setMaxLength(100);
    setHelpText(m_partScan, "Scan the label of a stores item, or type its stock number and press Enter: the item is "
                            "put on the line being added, or on a new line.");
    // The box is cleared before the scan is handled, so the next scan starts empty even when this
    // one is refused.
    connect(m_partScan, &QLineEdit::returnPressed, this, [this] {
        const QString code = m_partScan->text();
        m_partScan->clear();
        scanPart(code);
    });
    addRow(grid, fieldLabel("Scan or type a stock number : ", m_partScan), m_partScan);

    // The parts navigator, number 7, which starts at the units field.
    DbNavigator *nav = subNavigatorFor(tab, lay, m_woparts, 7, units);
    m_navigators[size_t(WorkOrderTab::AssignParts)] = nav;
    // Every write of a line keeps the stock in step: a post moves it by the change (inside the
    // post's unit of work), a delete gives the line's units back, and a line being edited is
    // posted through the same rule before the navigator moves on.
    // (the moves post it through the cursor's post rule, postPartsLine).
    nav->setBeforeHook([this](DbNavigator::Button b) {
        // Post settles the stock before the navigator posts, and Delete gives the line's units
        // back before the row goes. An exception from either rule stops the button, so neither the
        // line nor the stock changes.
        switch (b) {
        case DbNavigator::Edit: requireWorkOrderRight(); break;
        case DbNavigator::Post: settleLineStock(*m_woparts, *m_inventory); break;
        case DbNavigator::Delete: giveBackLine(*m_woparts, *m_inventory); break;
        default: break;
        }
    });
    // A click picks the line to change or delete.  Units typed into the grid work the total
    // out again and move the stock, as leaving "Units Needed : " does; the item is chosen in
    // its field above (which charges it), the number and price follow the item.
    auto *partsGrid = new DbGrid(tab);
    partsGrid->setObjectName("sDBGrid7");
    partsGrid->bind(m_woparts);
    // The Units column runs changeLineUnits when a value is typed, the same rule as leaving "Units
    // Needed : ". The price and total columns are shown to two decimals.
    partsGrid->setColumns({{"woinvunits", "Units", 80, false, Qt::AlignCenter,
                            -1, [this] { changeLineUnits(*m_woparts, *m_inventory); }},
                           {"woinvsdesc", "Item Description", 300},
                           {"woinvnumber", "Inventory #", 140},
                           {"woinvprice", "Price", 100, true, Qt::AlignRight | Qt::AlignVCenter, 2},
                           {"wototal", "Line Total", 110, false, Qt::AlignRight | Qt::AlignVCenter, 2}});
    lay->addWidget(partsGrid, 1);
}

// The Assign Trades page: the labour line's fields, the employee combo, three read-only rates with
// their hours, the total, the navigator and a grid of labour lines.
void WorkOrdersPage::buildTrades(QWidget *tab)
{
    auto *lay = new QVBoxLayout(tab);
    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(6);
    lay->addLayout(grid);
    // Edits are numbered in the order they are made: the id is sDBEdit50, the work order 51, the
    // rates and hours 52 to 57, and the total 58.
    int editNo = 50;
    auto edit = [&](const char *field, bool readOnly, bool money) {
        auto *e = new DbEdit(m_wolabour, QString::fromLatin1(field), tab);
        e->setObjectName(QString("sDBEdit%1").arg(editNo++));
        e->setReadOnly(readOnly);
        if (readOnly)
            e->setFocusPolicy(Qt::NoFocus);
        e->setMoney(money);
        e->setFixedWidth(120);
        screen().registerControl("wolabour", QString::fromLatin1(field), e);
        return e;
    };
    DbEdit *id = edit("wolabourid", true, false);
    DbEdit *wo = edit("woid", true, false);
    addRow(grid, fieldLabel("Labout WO ID : ", id), id);
    addRow(grid, fieldLabel("Work Order ID :", wo), wo);
    auto *name = new DbLookupCombo(tab);
    name->setObjectName("sDBLookupComboBox31");
    name->bind(m_wolabour, "lab_name");
    name->setListSource(m_employee, "emp_name");
    name->setFixedWidth(300);
    screen().registerControl("wolabour", "lab_name", name);
    addRow(grid, fieldLabel("Employee Name : ", name), name);
    DbEdit *stRate = edit("lab_strate", true, true);
    DbEdit *stHrs = edit("sthrs", false, false);
    DbEdit *ot1Rate = edit("lab_ot1", true, true);
    DbEdit *ot1Hrs = edit("ot1hrs", false, false);
    DbEdit *ot2Rate = edit("lab_ot2", true, true);
    DbEdit *ot2Hrs = edit("ot2hrs", false, false);
    // The total can be typed as well; leaving OT-2 Hrs works it out again.
    DbEdit *total = edit("totallabour", false, true);
    // The employee's rates are copied into the line, then the hours are typed.
    setControlRules(name, {.help = "Select from the Pick-List an Employee name,  the rates will be filled in for you.  "
                                   "Just enter the hours.",
                           .leave = [this, stHrs] {
                               if (m_wolabour->isEmpty())
                                   return;
                               // The focus goes to ST Hrs only when the rates were copied and
                               // posted; on an error it stays where it is.
                               if (writeThenRun(m_wolabour, [this] { copyEmployeeRates(*m_wolabour, *m_employee); },
                                                ErrorShown::MessageBox)) {
                                   QuietFocusMoves quiet;
                                   stHrs->setFocus(Qt::OtherFocusReason);
                               }
                           }});
    // The line total is worked out when the last hours are left, and only then.
    setControlRules(ot2Hrs, {.leave = [this] {
                        if (m_wolabour->isEmpty())
                            return;
                        writeThenRun(m_wolabour, [this] { setLabourTotal(*m_wolabour); }, ErrorShown::MessageBox);
                    }});
    // Each rate sits above its hours, in ST, OT-1, OT-2 order.
    const std::pair<const char *, DbEdit *> pairs[] = {{"ST Rate :", stRate}, {"ST Hrs:", stHrs},
                                                       {"OT-1 Rate:", ot1Rate}, {"OT-1 Hrs:", ot1Hrs},
                                                       {"OT-2 Rate:", ot2Rate}, {"OT-2 Hrs:", ot2Hrs}};
    for (const auto &[label, e] : pairs)
        addRow(grid, fieldLabel(QString::fromLatin1(label), e), e);
    addRow(grid, fieldLabel("Total Labour $ this Line :", total), total);
    grid->setColumnMinimumWidth(0, 220);
    grid->setColumnStretch(1, 1);
    // The rates are left out because they are always read-only and come from the employee.
    m_readOnly.push_back([name, stHrs, ot1Hrs, ot2Hrs, total](bool ro) {
        name->setReadOnly(ro);
        for (DbEdit *e : {stHrs, ot1Hrs, ot2Hrs, total})
            e->setReadOnly(ro);
    });

    // The labour navigator, number 8, which starts at the employee combo.
    DbNavigator *nav = subNavigatorFor(tab, lay, m_wolabour, 8, name);
    m_navigators[size_t(WorkOrderTab::AssignTrades)] = nav;
    nav->setBeforeHook([this](DbNavigator::Button b) {
        if (b == DbNavigator::Edit)
            requireWorkOrderRight();
    });
    // A click picks the line to change or delete; the hours and the total take typing, the
    // employee and the rates are chosen in the fields above.
    auto *labourGrid = new DbGrid(tab);
    labourGrid->setObjectName("sDBGrid8");
    labourGrid->bind(m_wolabour);
    const Qt::Alignment money = Qt::AlignRight | Qt::AlignVCenter;
    labourGrid->setColumns({{"lab_name", "Emloyee Name", 220},
                            {"lab_strate", "ST Rate", 80, true, money, 2},
                            {"sthrs", "ST Hrs", 70, false},
                            {"lab_ot1", "OT1 Rate", 80, true, money, 2},
                            {"ot1hrs", "OT-1 Hrs", 70, false},
                            {"lab_ot2", "OT-2 Rate", 80, true, money, 2},
                            {"ot2hrs", "OT-2 Hrs", 70, false},
                            {"totallabour", "Total $", 100, false, money, 2}});
    lay->addWidget(labourGrid, 1);
}

// The Close page: the Closed flag, a second failure-code combo, the closing notes and the work
// order's navigator.
void WorkOrdersPage::buildClose(QWidget *tab)
{
    auto *lay = new QVBoxLayout(tab);
    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(8);
    lay->addLayout(grid);
    // Ticking the flag sets the close day through followCloseDay, which the constructor set on
    // this cursor.
    auto *closed = new DbCheckBox(m_workorder, "Closed", "Close this Work Order ?", tab);
    closed->setObjectName("sDBCheckBox5");
    // Right to left puts the box after its caption.
    closed->setLayoutDirection(Qt::RightToLeft);
    closed->setHelpText(QString::fromUtf8(
        "Click once to enter  Checkmark ( \u221A ) to indicate the Work Order is closed."));
    grid->addWidget(closed, 0, 0, 1, 2, Qt::AlignLeft);
    auto *fail = new DbLookupCombo(tab);
    fail->setObjectName("sDBLookupComboBox32");
    fail->bind(m_workorder, "failcode");
    fail->setListSource(table("failurecode"), "failurecode");
    fail->setHelpText("If the Failure Code was reported wrong, you may change or leave as is here.");
    fail->setFixedWidth(270);
    // Pick list 2, the same failure-code list as on the Open page.
    addRow(grid, fieldLabel("Has the Failure Code changed? : ", fail), fail,
           withQuickButton(fail, ScreenId::PickList, 2, Right::inpicklist));
    auto *notes = new DbMemo(m_workorder, "CloseNotes", tab);
    notes->setObjectName("sDBMemo12");
    notes->setCapitals(true);
    notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    notes->setHelpText("Enter up to 32 pages of information of How/What/Why on closing this Work Order.");
    const int r = grid->rowCount();
    grid->addWidget(fieldLabel("Closing Information : ", notes), r, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(notes, r, 1);
    grid->setColumnMinimumWidth(0, 220);
    grid->setColumnStretch(1, 1);
    lay->addStretch();
    screen().registerControl("workorder", "closed", closed);
    screen().registerControl("workorder", "closenotes", notes);
    m_readOnly.push_back([closed, fail, notes](bool ro) {
        closed->setReadOnly(ro);
        fail->setReadOnly(ro);
        notes->setReadOnly(ro);
    });
    // The work order's own navigator serves this sub-tab too.
    DbNavigator *nav = subNavigatorFor(tab, lay, m_workorder, 9, closed);
    m_navigators[size_t(WorkOrderTab::Close)] = nav;
    nav->setBeforeHook([this](DbNavigator::Button b) {
        if (b == DbNavigator::Edit)
            requireWorkOrderRight();
    });
}

// Without the work-order right every control in m_readOnly becomes read-only; with it they all
// become editable again.
void WorkOrdersPage::applyRights()
{
    const bool readOnly = !session().Rights.has(Right::inworkorders);
    for (const auto &set : m_readOnly)
        set(readOnly);
}

// Each showing applies the current rights, hides the tree and returns to the Open page.
void WorkOrdersPage::shown()
{
    EquipPage::shown();
    applyRights();
    hideDrillDown();
    sPageControl2->setCurrentIndex(int(WorkOrderTab::Open));
}

void WorkOrdersPage::hideDrillDown()
{
    if (TV)
        TV->hide();
}

// Parts first: if the parts line cannot be posted, the labour line is not tried and false is
// returned.
bool WorkOrdersPage::postLines()
{
    return EntryScreen::postIfEditing(m_woparts) && EntryScreen::postIfEditing(m_wolabour);
}

// The work order is posted before its lines, and the first failure stops the rest.
bool WorkOrdersPage::postPending()
{
    return EntryScreen::postIfEditing(m_workorder) && postLines();
}

// Refused and recorded under the same button name the command line uses, so the screen and
// `tamsel-cli charge` record a refusal alike.
void WorkOrdersPage::requireWorkOrderRight()
{
    static const std::vector<Right> workOrderRight{Right::inworkorders};
    requireCommandRights(screen().database(), "sBitBtn19Click", &workOrderRight);
}

// A blank scan, such as Enter in an empty box, does nothing. Otherwise the right and the work
// order in hand are checked, and the item goes onto the line being edited or onto a new line on
// that work order's number; runRule handles any refusal.
void WorkOrdersPage::scanPart(const QString &stockNumber)
{
    if (stockNumber.trimmed().isEmpty())
        return;
    runRule([&] {
        requireWorkOrderRight();
        requireWorkOrderInHand(*m_workorder);
        pickScannedItem(*m_woparts, *m_inventory, m_workorder->field("woid").asInteger(), stockNumber);
    });
}

// Attaching needs the right and a work order in hand; the file is attached to the work order's
// Notes field.
void WorkOrdersPage::attachClick()
{
    if (!runRule([this] {
            requireWorkOrderRight();
            requireWorkOrderInHand(*m_workorder);
        }))
        return;
    attachFile(m_workorder, QStringLiteral("Notes"));
}

// Pending work-order changes are posted first so the sheet prints what is on screen; a failed post
// prints nothing.
void WorkOrdersPage::printClick()
{
    if (!EntryScreen::postIfEditing(m_workorder))
        return;
    // With no work order in hand there is nothing to print: said, and nothing printed.
    if (!runRule([this] { requireWorkOrderInHand(*m_workorder); }))
        return;
    m_reports->run(QStringLiteral("work-order-sheet"), reports::ReportRequest::startedBy(QStringLiteral("Print Work Order")));
}

// The leaf's text, with the machine's code and description, becomes the work order's work area.
void WorkOrdersPage::onLeafNodeChecked(const QString &leafText)
{
    // The tree writes the work order: the tab's right first (refused and recorded).
    if (!runRule([this] {
            // checkChange runs the work order's change guard, which asks for the right; a refusal
            // hides the tree and changes nothing.
            checkChange(m_workorder);
            requireMachineInHand(*m_equipment);
        })) {
        TV->hide();
        return;
    }
    // requireMachineInHand has already passed, so the empty-equipment branches give an empty code
    // and description only as a fallback.
    const QString text = workAreaText(m_equipment->isEmpty() ? QString() : m_equipment->field("equipcode").asString(),
                                      m_equipment->isEmpty() ? QString() : m_equipment->field("description").asString(),
                                      leafText);
    TV->hide();
    // When this returns false the work area is not set.
    if (!FieldLink::updateRecord(m_workorder))
        return;
    // Run under runRule so an error from setting the work area is handled there instead of
    // escaping the signal handler.
    runRule([&] { setWorkArea(*m_workorder, text); });
    // The work-order type of the same sub-tab takes the focus once that sub-tab is filled.
    if (QWidget *type = screen().control("workorder", "wotype"))
        type->setFocus(Qt::OtherFocusReason);
}

} // namespace tamsel
