#include "equipment/equipscrn.h"
#include "equipment/lumoSearchTreeview.h"
#include "admin/RecNoLbl_ui.h"
#include "app/dialogs.h"
#include "app/helpers.h"
#include "app/settings.h"
#include "widgets/dbdateedit.h"
#include "widgets/dbedit.h"
#include "widgets/dbgrid.h"
#include "widgets/dblookupcombo.h"
#include "widgets/dbmemo.h"
#include "widgets/dbnavigator.h"
#include "widgets/fieldlink.h"
#include "widgets/infobar.h"
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tamsel {

const QColor DrillDownItemDelegate::MoneyGreen(192, 220, 192);

void DrillDownItemDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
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

// The hidden drill-down tree: the search tree view over the equipment outline file (a
// missing or bad file is reported; the screen still works).
QWidget *makeDrillDownTree(QWidget *parent)
{
    auto *tree = new TLumoSearchTreeview(parent);
    tree->setObjectName(QStringLiteral("TV"));
    tree->setHeaderHidden(true);
    tree->setItemDelegate(new DrillDownItemDelegate(tree));
    tree->hide();
    tree->LoadFromFileAtStart(appPaths().equipListFile);
    return tree;
}

namespace {

// The Equipment tab's plain entries: field, label, help, kind.
enum class Kind { Text, Number, Money, Date };
struct FieldDefRow {
    const char *field, *label, *help;
    Kind kind;
};

const FieldDefRow TopEdits[] = {
    {"equipcode", "Equipment Code : ",
     "Enter a code for this piece of Equipment.  IE: Debarker Infeed  = DEB-IF-001  or the MCC # = MCC-DRD-M7821.",
     Kind::Text},
    {"description", "Equipment Description : ",
     "Enter a Description of this Equipment.  IE: DEB-IF-001, would be Debarker Infeed Conveyor #1.", Kind::Text},
};

struct LookupDefRow {
    const char *field, *label, *help, *table, *index, *listField;
    ScreenId opens;
    int selector;
    Right right;
};

const LookupDefRow Lookups[] = {
    {"location", "Equipment Location : ",
     "Select from the Pick-List a Location for this Equipment.  IE: Debarking.", "location", "IndexName", "location",
     ScreenId::PickList, 3, Right::inpicklist},
    {"department", "Equipment Department : ",
     "Select from the Pick-List the Department responsible for this Equipment.  IE:  Operations, Maintenance, "
     "Metalurgy.",
     "department", "indexname", "department", ScreenId::PickList, 1, Right::inpicklist},
    {"status", "Equipment Status : ",
     "Select from the Pick-List the Status of this Equipment.  IE:  Active or Inactive.", "status", "indexname",
     "status", ScreenId::PickList, 5, Right::inpicklist},
    {"warranty", "Warranty Type : ",
     "Select from the Pick-List the Warranty style for this Equipment.  IE:  Warranty, Nonwarranty or Rental.",
     "warranty", "IndexName", "warranty", ScreenId::PickList, 7, Right::inpicklist},
    {"supplier", "Supplier : ",
     "Select from the Pick-List, the Supplier whom supplied the Equipment.  IE: L&M Industrial Services.", "supplier",
     "indexname", "sup_name", ScreenId::Supplier, SelectorUnchanged, Right::insupplier},
};

const FieldDefRow RightEdits[] = {
    {"model", "Equipment Model : ", "Enter the Model number of this Equipment.  IE:  L90F or MillMax 1412.",
     Kind::Text},
    {"serial", "Serial Number : ",
     "Enter the Serial number of the machine.  IE: From the Supplier or Equipment Tag.  IE: CD-L18-342345-1968.",
     Kind::Text},
    {"manufacturer", "Manufacturer : ",
     "Enter the Manufacturer of this Equipment.  IE : Cat(tm) or Cambio(tm) or Ford(tm).", Kind::Text},
    {"purchprice", "Purchase Price : ",
     "Enter the purchase price of the Equipment.  Only add the decimal if required.  IE: 12345.09 will show as "
     "$12,345.09.",
     Kind::Money},
    {"comdate", "Commision Date : ", "Select from the Pop-Up-Calendar, The date the Equipment was commissioned.",
     Kind::Date},
    {"warexpire", "Warranty Expiration Date : ",
     "Select from the Pop-Up-Calendar, the date the Warranty expires for this Equipment.", Kind::Date},
    {"life_expect", "Life Expectancy (In Years) : ",
     "Enter the Life Expectancy of this Equipment in years.  IE: 50 1/2 years would be 50.5.", Kind::Number},
};

// The tables in the order they are opened, with the index each walks.
const char *const Tables[][2] = {
    {"equipment", "IndexName"},  {"Company", ""},           {"location", "IndexName"}, {"department", "indexname"},
    {"status", "indexname"},     {"warranty", "IndexName"}, {"supplier", "indexname"}, {"alarm", "equipid"},
    {"assetlog", "equipid"},     {"wotype", "indexname"},   {"failurecode", "indexname"}, {"partslist", "equipid"},
    {"inventory", "invnumber"},  {"masterpm", "equipid"},   {"trades", "indexname"},   {"workorder", "equipid"},
    {"employee", "indexname"},   {"woparts", "woid"},       {"wolabour", "woid"},      {"prioritycode", "indexname"},
    {"pmissue", "equipid"},
};

QLabel *fieldLabel(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(buddy);
    return label;
}

} // namespace

Tequipmentscreen::Tequipmentscreen(Database &db, QWidget *parent)
    : EntryScreen("equipmentscreen", "Tamsel.  A CMMS for the rest of us.", QSize(1186, 892), parent), m_db(db)
{
    // FormCreate: the 21 tables, opened in order and kept open for the whole run.
    for (const auto &t : Tables)
        openTable(QString::fromLatin1(t[0]), QString::fromLatin1(t[1]));
    m_equipment = table("equipment");
    m_alarm = table("alarm");
    m_assetlog = table("assetlog");
    m_partslist = table("partslist");
    m_inventory = table("inventory");
    m_workorder = table("workorder");
    for (const char *detail : {"alarm", "assetlog", "partslist", "masterpm", "workorder", "pmissue"})
        table(QString::fromLatin1(detail))->setMaster(m_equipment, "equipid", "equipid");
    for (const char *detail : {"woparts", "wolabour"})
        table(QString::fromLatin1(detail))->setMaster(m_workorder, "woid", "woid");
    // A detail row belongs to the machine in hand: with none, no row can be added.
    for (const char *detail : {"alarm", "assetlog", "partslist", "masterpm", "workorder", "pmissue"})
        setInsertGuard(table(QString::fromLatin1(detail)), [this] { requireMachineInHand(*m_equipment); });
    setClosePosts({m_tables[0].get(), m_tables[1].get(), m_tables[2].get(), m_tables[3].get(), m_tables[4].get(),
                   m_tables[5].get(), m_tables[6].get(), m_tables[7].get(), m_tables[8].get(), m_tables[9].get(),
                   m_tables[10].get(), m_tables[11].get(), m_tables[12].get(), m_tables[13].get(),
                   m_tables[14].get(), m_tables[15].get(), m_tables[16].get(), m_tables[17].get(),
                   m_tables[18].get(), m_tables[19].get(), m_tables[20].get()});

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 6, 10, 6);
    outer->addLayout(body, 1);
    body->addWidget(makeTitle("Equipment Data Entry Screen."));

    sPageControl1 = new QTabWidget(this);
    sPageControl1->setObjectName("sPageControl1");
    body->addWidget(sPageControl1, 1);
    for (int t = 0; t < EquipTabCount; ++t) {
        auto *page = new QWidget(sPageControl1);
        page->setObjectName(QString("sTabSheet%1").arg(t + 1));
        sPageControl1->addTab(page, equipTabCaption(EquipTab(t)));
    }
    buildEquipmentTab(sPageControl1->widget(int(EquipTab::Equipment)));
    buildAlarmsTab(sPageControl1->widget(int(EquipTab::Alarms)));
    buildLogTab(sPageControl1->widget(int(EquipTab::Log)));
    buildPartsTab(sPageControl1->widget(int(EquipTab::PartsList)));
    // The PM tabs and the work-order sub-tabs are frames their own pieces fill.
    for (EquipTab t : {EquipTab::MasterPM, EquipTab::IssuedPM, EquipTab::ClosedPM}) {
        auto *lay = new QVBoxLayout(sPageControl1->widget(int(t)));
        if (QLabel *title = addTitle(sPageControl1->widget(int(t)), t))
            lay->addWidget(title);
        lay->addStretch();
    }
    buildWorkOrderTabs(sPageControl1->widget(int(EquipTab::WorkOrders)));
    sPageControl1->setCurrentIndex(0);
    connect(sPageControl1, &QTabWidget::currentChanged, this, &Tequipmentscreen::tabShown);
    sPageControl1->installEventFilter(this);
    sPageControl1->tabBar()->installEventFilter(this);

    // Below the tabs, always in view: the machine's record counter, navigator and "&Close".
    auto *navRow = new QHBoxLayout;
    m_recNo = new TRecNoLabel(this);
    m_recNo->setObjectName("RecNoLabel1");
    m_recNo->setFixedSize(260, 24);
    m_recNo->setAlignment(Qt::AlignCenter);
    m_recNo->setFrameShape(QFrame::StyledPanel);
    m_recNo->setDataSource(m_equipment);
    navRow->addWidget(m_recNo);
    sDBNavigator1 = new DbNavigator(m_equipment, this);
    sDBNavigator1->setObjectName("sDBNavigator1");
    sDBNavigator1->setHook([this](DbNavigator::Button b) { equipmentNavigated(b); });
    sDBNavigator1->setDeleteGuard([this] { checkMachineDeletable(m_db, m_equipment->rowId()); });
    navRow->addWidget(sDBNavigator1);
    navRow->addStretch();
    m_close = makeCloseButton();
    navRow->addWidget(m_close);
    body->addLayout(navRow);

    m_infoBar = new InfoBar(this);
    m_infoBar->setObjectName("Infobar");
    outer->addWidget(m_infoBar);
    rebuildTitles();
}

Tequipmentscreen::~Tequipmentscreen() = default;

TableCursor *Tequipmentscreen::openTable(const QString &name, const QString &index)
{
    auto cursor = std::make_unique<TableCursor>(m_db, name, index, this);
    cursor->open();
    m_tables.push_back(std::move(cursor));
    return m_tables.back().get();
}

TableCursor *Tequipmentscreen::table(const QString &name) const
{
    for (const auto &t : m_tables)
        if (t->tableName().compare(name, Qt::CaseInsensitive) == 0)
            return t.get();
    return nullptr;
}

void Tequipmentscreen::registerControl(const QString &table, const QString &field, QWidget *control)
{
    m_controls.insert((table + '.' + field).toLower(), control);
}

QWidget *Tequipmentscreen::control(const QString &table, const QString &field) const
{
    return m_controls.value((table + '.' + field).toLower());
}

DbEdit *Tequipmentscreen::edit(const QString &table, const QString &field) const
{
    QWidget *w = control(table, field);
    if (auto *d = qobject_cast<DbDateEdit *>(w))
        return d->lineEdit();
    return qobject_cast<DbEdit *>(w);
}

QLabel *Tequipmentscreen::addTitle(QWidget *page, EquipTab tab)
{
    if (tab == EquipTab::IssuedPM || tab == EquipTab::ClosedPM)
        return nullptr;
    QLabel *title = makeTitle(equipTabTitle(tab, QString()), page);
    title->setObjectName(QString("TitleLabel%1").arg(int(tab) + 1));
    m_titles[size_t(tab)] = title;
    return title;
}

QToolButton *Tequipmentscreen::addQuickButton(ScreenId opens, int selector, Right right)
{
    auto *b = new QToolButton(this);
    b->setObjectName(QString("sSpeedButton%1").arg(m_quick.size() + 1));
    b->setText(QStringLiteral("..."));
    b->setToolTip(QStringLiteral("Add to this list"));
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(26, 24);
    m_quick.push_back({b, opens, selector, right});
    const size_t n = m_quick.size() - 1;
    connect(b, &QToolButton::clicked, this, [this, n] { quickButtonClick(m_quick[n]); });
    return b;
}

void Tequipmentscreen::buildEquipmentTab(QWidget *page)
{
    auto *lay = new QVBoxLayout(page);
    lay->addWidget(addTitle(page, EquipTab::Equipment));
    auto *columns = new QHBoxLayout;
    lay->addLayout(columns);
    auto *left = new QGridLayout;
    auto *right = new QGridLayout;
    left->setVerticalSpacing(6);
    right->setVerticalSpacing(6);
    columns->addLayout(left, 1);
    columns->addSpacing(20);
    columns->addLayout(right, 1);

    int editNo = 1;
    auto addEdit = [&](QGridLayout *grid, const FieldDefRow &d) {
        QWidget *w = nullptr;
        const QString field = QString::fromLatin1(d.field);
        if (d.kind == Kind::Date) {
            auto *date = new DbDateEdit(m_equipment, field, page);
            date->setHelpText(QString::fromUtf8(d.help));
            date->setFixedWidth(150);
            w = date;
        } else {
            auto *e = new DbEdit(m_equipment, field, page);
            e->setCapitals(d.kind == Kind::Text);
            e->setMoney(d.kind == Kind::Money);
            e->setHelpText(QString::fromUtf8(d.help));
            e->setFixedWidth(d.kind == Kind::Text ? 300 : 150);
            w = e;
        }
        w->setObjectName(QString("sDBEdit%1").arg(editNo++));
        const int r = grid->rowCount();
        grid->addWidget(fieldLabel(QString::fromUtf8(d.label), w, page), r, 0);
        grid->addWidget(w, r, 1, Qt::AlignLeft);
        registerControl("equipment", field, w);
        return w;
    };
    for (const auto &d : TopEdits)
        addEdit(left, d);
    m_codeEdit = edit("equipment", "equipcode");
    m_descEdit = edit("equipment", "description");
    int comboNo = 1;
    for (const auto &d : Lookups) {
        auto *c = new DbLookupCombo(page);
        c->setObjectName(QString("sDBLookupComboBox%1").arg(comboNo++));
        c->bind(m_equipment, QString::fromLatin1(d.field));
        c->setListSource(table(QString::fromLatin1(d.table)), QString::fromLatin1(d.listField));
        c->setHelpText(QString::fromUtf8(d.help));
        c->setFixedWidth(270);
        auto *cell = new QHBoxLayout;
        cell->setSpacing(4);
        cell->addWidget(c);
        cell->addWidget(addQuickButton(d.opens, d.selector, d.right));
        cell->addStretch();
        const int r = left->rowCount();
        left->addWidget(fieldLabel(QString::fromUtf8(d.label), c, page), r, 0);
        left->addLayout(cell, r, 1);
        registerControl("equipment", QString::fromLatin1(d.field), c);
    }
    left->setRowStretch(left->rowCount(), 1);
    for (const auto &d : RightEdits)
        addEdit(right, d);
    right->setRowStretch(right->rowCount(), 1);

    auto *memos = new QGridLayout;
    lay->addLayout(memos);
    auto *notes = new DbMemo(m_equipment, "notes", page);
    notes->setObjectName("sDBMemo1");
    notes->setCapitals(true);
    notes->setHelpText("Enter up to 32 pages of notes about this Equipment.");
    notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    notes->setFixedHeight(110);
    memos->addWidget(fieldLabel("Notes : ", notes, page), 0, 0, Qt::AlignRight | Qt::AlignTop);
    memos->addWidget(notes, 0, 1);
    registerControl("equipment", "notes", notes);
    auto *attach = new QPushButton("Attach:", page);
    attach->setObjectName("sBitBtn2");
    attach->setFocusPolicy(Qt::NoFocus);
    connect(attach, &QPushButton::clicked, this, [this] { attachClick(); });
    auto *attachMemo = new DbMemo(m_equipment, "attach", page);
    attachMemo->setObjectName("sDBMemo2");
    attachMemo->setCapitals(true);
    attachMemo->setHelpText("Click Attach to find and copy the path of any Electronic Engineering/Mechanical/"
                            "Electrical or User Manuals.");
    attachMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    attachMemo->setFixedHeight(80);
    memos->addWidget(attach, 1, 0, Qt::AlignRight | Qt::AlignTop);
    memos->addWidget(attachMemo, 1, 1);
    memos->setColumnMinimumWidth(0, 180);
    registerControl("equipment", "attach", attachMemo);

    // The register at a glance: it follows the machine in hand but takes no clicks.
    sDBGrid1 = new DbGrid(page);
    sDBGrid1->setObjectName("sDBGrid1");
    sDBGrid1->bind(m_equipment);
    sDBGrid1->setColumns({{"equipcode", "Equipment Code ", 300}, {"description", "DEscription", 500}});
    sDBGrid1->setEnabled(false);
    lay->addWidget(sDBGrid1, 1);
}

void Tequipmentscreen::buildWorkOrderTabs(QWidget *page)
{
    auto *lay = new QVBoxLayout(page);
    lay->addWidget(addTitle(page, EquipTab::WorkOrders));
    sPageControl2 = new QTabWidget(page);
    sPageControl2->setObjectName("sPageControl2");
    lay->addWidget(sPageControl2, 1);
    for (int t = 0; t < 4; ++t) {
        auto *sub = new QWidget(sPageControl2);
        sub->setObjectName(QString("sTabSheet%1").arg(EquipTabCount + t + 1));
        sPageControl2->addTab(sub, workOrderTabCaption(WorkOrderTab(t)));
    }
    QWidget *open = sPageControl2->widget(int(WorkOrderTab::Open));
    auto *openLay = new QVBoxLayout(open);
    TV = makeDrillDownTree(open);
    openLay->addWidget(TV, 1);
    openLay->addStretch();
    // The search tree view raises this when a leaf's label is clicked.
    if (auto *tree = qobject_cast<TLumoSearchTreeview *>(TV))
        connect(tree, &TLumoSearchTreeview::OnLeafNodeChecked, this, [this](QObject *, QTreeWidgetItem *item) {
            if (item)
                onLeafNodeChecked(TLumoSearchTreeview::nodeText(item));
        });
}

void Tequipmentscreen::hookDetailNavigator(DbNavigator *nav, QWidget *firstField) { hookNavigator(nav, firstField); }

void Tequipmentscreen::equipmentNavigated(int button)
{
    switch (DbNavigator::Button(button)) {
    case DbNavigator::First:
    case DbNavigator::Prior:
    case DbNavigator::Next:
    case DbNavigator::Last:
    case DbNavigator::Delete:
        dialogs().beep();
        rebuildTitles();
        break;
    case DbNavigator::Insert:
        m_codeEdit->setFocus(Qt::OtherFocusReason);
        break;
    default:
        break;
    }
}

void Tequipmentscreen::rebuildTitles()
{
    const QString description = m_descEdit ? m_descEdit->text() : QString();
    for (int t = 0; t < EquipTabCount; ++t)
        if (m_titles[size_t(t)])
            m_titles[size_t(t)]->setText(equipTabTitle(EquipTab(t), description));
}

void Tequipmentscreen::screenShown() { selectTabBySelector(); }

void Tequipmentscreen::showEvent(QShowEvent *e)
{
    EntryScreen::showEvent(e);
    // The screen sits at the top of the screen, 44 pixels from the left, when first shown.
    if (!e->spontaneous() && !m_placed) {
        if (QScreen *s = screen())
            move(s->availableGeometry().topLeft() + QPoint(44, 0));
        m_placed = true;
    }
}

void Tequipmentscreen::selectTabBySelector()
{
    const std::optional<TabChoice> choice = tabForSelector(session().ScreenSelector);
    if (!choice)
        return;
    const int index = int(choice->tab);
    if (sPageControl1->currentIndex() == index)
        tabShown(index);   // the tab's show action runs at every showing
    else
        sPageControl1->setCurrentIndex(index);
    if (choice->openWorkOrder)
        sPageControl2->setCurrentIndex(int(WorkOrderTab::Open));
}

void Tequipmentscreen::tabShown(int index)
{
    switch (EquipTab(index)) {
    case EquipTab::Equipment:
        m_codeEdit->setFocus(Qt::OtherFocusReason);
        break;
    case EquipTab::WorkOrders:
        rebuildTitles();
        sPageControl2->setCurrentIndex(int(WorkOrderTab::Open));
        break;
    case EquipTab::IssuedPM:
    case EquipTab::ClosedPM:
        break;
    default:
        rebuildTitles();
        break;
    }
}

bool Tequipmentscreen::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == sPageControl1 || watched == sPageControl1->tabBar()) && event->type() == QEvent::FocusIn
        && sPageControl1->currentIndex() == int(EquipTab::Equipment))
        m_codeEdit->setFocus(Qt::OtherFocusReason);
    return EntryScreen::eventFilter(watched, event);
}

void Tequipmentscreen::quickButtonClick(const QuickButton &quick)
{
    if (!session().Rights.has(quick.right)) {
        dialogs().error(QStringLiteral("Insufficient Rights. See your Administrator."));
        return;
    }
    if (quick.selector != SelectorUnchanged)
        session().ScreenSelector = quick.selector;
    showScreen(quick.opens, dialogs());
    // Items added on the inventory screen show in the stock-number picker at once.
    if (quick.opens == ScreenId::Inventory && m_pickerBound)
        reportErrors([this] { m_inventory->refresh(); });
}

void Tequipmentscreen::attachClick()
{
    const QString path = dialogs().openFile(QStringLiteral("Open"), appPaths().attachDir, QString());
    if (path.isEmpty())
        return;
    if (!FieldLink::updateRecord(m_equipment))
        return;
    reportErrors([&] { appendAttachment(*m_equipment, "attach", path); });
}

void Tequipmentscreen::onLeafNodeChecked(const QString &leafText)
{
    if (!reportErrors([this] { requireMachineInHand(*m_equipment); })) {
        TV->hide();
        return;
    }
    const QString text = workAreaText(m_equipment->isEmpty() ? QString() : m_equipment->field("equipcode").asString(),
                                      m_equipment->isEmpty() ? QString() : m_equipment->field("description").asString(),
                                      leafText);
    TV->hide();
    if (!FieldLink::updateRecord(m_workorder))
        return;
    reportErrors([&] { setWorkArea(*m_workorder, text); });
    // The work-order type of the same sub-tab takes the focus once that sub-tab is filled.
    if (QWidget *type = control("workorder", "wotype"))
        type->setFocus(Qt::OtherFocusReason);
}

} // namespace tamsel
