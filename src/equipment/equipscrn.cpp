#include "equipment/equipscrn.h"
#include "admin/RecNoLbl.h"
#include "app/dialogs.h"
#include "app/session.h"
#include "equipment/alarmspage_ui.h"
#include "equipment/closedpmpage_ui.h"
#include "equipment/issuedpmpage_ui.h"
#include "equipment/masterpmpage_ui.h"
#include "equipment/meterspage_ui.h"
#include "equipment/equipmentpage_ui.h"
#include "equipment/logpage_ui.h"
#include "equipment/partslistpage_ui.h"
#include "equipment/workorderspage_ui.h"
#include "reports/reportparams.h"
#include "widgets/controlrules.h"
#include "widgets/dbdateedit.h"
#include "widgets/dbedit.h"
#include "widgets/dbnavigator.h"
#include "widgets/fieldlink.h"
#include "widgets/infobar.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamsel {

namespace {

// The tables in the order they are opened, with the index each walks.
const char *const Tables[][2] = {
    {"equipment", "IndexName"},  {"Company", ""},           {"location", "IndexName"}, {"department", "indexname"},
    {"status", "indexname"},     {"warranty", "IndexName"}, {"supplier", "indexname"}, {"alarm", "equipid"},
    {"assetlog", "equipid"},     {"wotype", "indexname"},   {"failurecode", "indexname"}, {"partslist", "equipid"},
    {"inventory", "invnumber"},  {"masterpm", "equipid"},   {"trades", "indexname"},   {"workorder", "equipid"},
    {"employee", "indexname"},   {"woparts", "woid"},       {"wolabour", "woid"},      {"prioritycode", "indexname"},
    {"pmissue", "equipid"},     {"meter", "equipid"},      {"meterreading", "meterid"},
};

} // namespace

Tequipmentscreen::Tequipmentscreen(Database &db, QWidget *parent)
    : EntryScreen("equipmentscreen", "Tamsel.  A CMMS for the rest of us.", QSize(1186, 892), parent), m_db(db)
{
    // FormCreate: the 21 tables, opened in order and kept open for the whole run.
    for (const auto &t : Tables) {
        auto cursor = std::make_unique<TableCursor>(m_db, QString::fromLatin1(t[0]), QString::fromLatin1(t[1]));
        cursor->open();
        m_tables.push_back(std::move(cursor));
    }
    m_equipment = table("equipment");
    TableCursor *workorder = table("workorder");
    for (const char *detail : {"alarm", "assetlog", "partslist", "masterpm", "workorder", "pmissue", "meter"}) {
        table(QString::fromLatin1(detail))->setMaster(m_equipment, "equipid", "equipid");
        // A detail row belongs to the machine in hand: with none, no row can be added.
        setInsertGuard(table(QString::fromLatin1(detail)), [this] { requireMachineInHand(*m_equipment); });
    }
    for (const char *detail : {"woparts", "wolabour"})
        table(QString::fromLatin1(detail))->setMaster(workorder, "woid", "woid");
    // The readings follow the meter in hand.
    table("meterreading")->setMaster(table("meter"), "meterid", "meterid");

    // The reports the tabs start (the PM sheets of an issue run, the work-order sheet).
    useReports(m_db, reports::Screen::Equipment,
               {m_equipment, table("masterpm"), table("pmissue"), workorder, table("woparts"), table("wolabour")});

    QVBoxLayout *body = makeFrame("Equipment Data Entry Screen.", {10, 6, 10, 6}, -1, "Infobar");

    // The pages, in tab order: a new tab is one page class and its line here (its caption,
    // title and selectors are its entry in equipTabs()).
    m_pages = {
        new EquipmentPage(*this),
        new AlarmsPage(*this),
        new LogPage(*this),
        new PartsListPage(*this),
        new MasterPmPage(*this),
        new IssuedPmPage(*this),
        new ClosedPmPage(*this),
        new WorkOrdersPage(*this),
        new MetersPage(*this),
    };
    sPageControl1 = new QTabWidget(this);
    sPageControl1->setObjectName("sPageControl1");
    body->addWidget(sPageControl1, 1);
    for (EquipPage *p : m_pages)
        sPageControl1->addTab(p, p->caption());
    sPageControl1->setCurrentIndex(0);
    connect(sPageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (auto *p = qobject_cast<EquipPage *>(sPageControl1->widget(index)))
            p->shown();
        // The information bar tells the help of the control the focus is in now (none: empty),
        // never the last one of the tab left.
        if (infoBar())
            infoBar()->setText(helpTextOf(focusWidget()));
    });
    // The tab bar taking the focus on the Equipment tab hands it to the equipment code.
    for (QWidget *bar : {static_cast<QWidget *>(sPageControl1), static_cast<QWidget *>(sPageControl1->tabBar())})
        setControlRules(bar, {.enter = [this] {
                                  if (sPageControl1->currentWidget() == page(EquipTab::Equipment))
                                      page(EquipTab::Equipment)->shown();
                              }});

    // Below the tabs, always in view: the machine's record counter, navigator and "&Close".
    auto *navRow = new QHBoxLayout;
    navRow->addWidget(recNoLabel());
    navRow->addWidget(navigator());
    navRow->addStretch();
    m_close = makeCloseButton();
    navRow->addWidget(m_close);
    body->addLayout(navRow);
    rebuildTitles();
}

Tequipmentscreen::~Tequipmentscreen() = default;

EquipPage *Tequipmentscreen::page(EquipTab tab) const
{
    for (EquipPage *p : m_pages)
        if (p->tab() == tab)
            return p;
    return nullptr;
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

void Tequipmentscreen::rebuildTitles()
{
    const DbEdit *description = edit("equipment", "description");
    for (EquipPage *p : m_pages)
        p->retitle(description ? description->text() : QString());
}

void Tequipmentscreen::screenShown()
{
    // Each entry to the screen (a new login among them) starts with the drill-down tree hidden.
    page<WorkOrdersPage>()->hideDrillDown();
    // A machine's code scanned on the main screen: that machine in hand.
    if (const std::optional<qint64> machine = takeScreenRecord(ScreenId::Equipment)) {
        reportErrors([&] { m_equipment->gotoRowId(*machine); });
        rebuildTitles();
    }
    selectTabBySelector();
}

bool Tequipmentscreen::postDetails()
{
    for (EquipPage *p : m_pages)
        if (p->tab() != EquipTab::Equipment && !p->postPending())
            return false;
    return true;
}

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

// "&Close": each page posts what is being typed on it, in tab order.
bool Tequipmentscreen::postPending()
{
    for (EquipPage *p : m_pages)
        if (!p->postPending())
            return false;
    return true;
}

void Tequipmentscreen::selectTabBySelector()
{
    const std::optional<TabChoice> choice = tabForSelector(session().ScreenSelector);
    if (!choice)
        return;
    EquipPage *chosen = page(choice->tab);
    if (!chosen)
        return;
    if (sPageControl1->currentWidget() == chosen)
        chosen->shown();   // the tab's show action runs at every showing
    else
        sPageControl1->setCurrentWidget(chosen);
    if (choice->openWorkOrder)
        page<WorkOrdersPage>()->subTabs()->setCurrentIndex(int(WorkOrderTab::Open));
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
    if (quick.opens == ScreenId::Inventory)
        page<PartsListPage>()->storesChanged();
}

} // namespace tamsel
