/*
 * Builds the tabbed pick-list screen: one tab per entry of pickListTabs, each with its own table
 * cursor, edits, find button, listing button, navigator and read-only guidance text. The
 * constructor opens every tab's cursor before building that tab, then opens company and gives all
 * these cursors to the reports. Each time the screen is shown, session().ScreenSelector chooses
 * the tab. An application-wide focus hook sends focus that enters a tab from outside to that tab's
 * first edit. Closing posts every list left in edit or insert, and a refused post brings its tab
 * forward.
 */
#include "admin/picklistscrn.h"

#include "admin/RecNoLbl.h"
#include "app/dialogs.h"
#include "app/helpers.h"
#include "app/session.h"
#include "reports/reportrun.h"
#include "reports/screenreports_ui.h"
#include "widgets/dbedit.h"
#include "widgets/dbnavigator.h"
#include "widgets/controlrules.h"
#include "widgets/fieldlink.h"
#include "widgets/formrow.h"
#include "widgets/infobar.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tamsel {

// All tabs share this caption in their find dialogs.
const QString Tpicklistscreen::FindCaption = QStringLiteral("Find by typing in first 3 characters.");

const std::vector<PickListTab> &pickListTabs()
{
    // An entry's position is its tab number: entry i becomes tab i, its cursor m_tabs[i], object
    // names numbered i+1, and ScreenSelector value i+1. For example, ScreenSelector 7 opens
    // Warranty Types (tab 6). The first edit of an entry is the one that gets the focus and that
    // the find searches; Warranty Types adds a second, wider edit. The capitals flag applies to
    // every edit of that tab.
    static const std::vector<PickListTab> tabs = {
        {"  &Departments", "department", "indexname", "", "Department Data Entry Screen",
         {{"department", "Department : ", "Enter the various Departments within your organization.", "sDBEdit1", 260}},
         true, "Find a Department", "sSpeedButton1", "sSpeedButton2", "Find which Department",
         "department-listing",
         {"DEPARTMENT:", "", "DEPARTMENT CAN CONSIST OF   MECHANICAL, ELECTRICAL, INSTRUMENTATION, ADMINISTRATION, ",
          "", "SHIPPING, RECEIVING."}},

        // Failure codes keep their letters as typed.
        {"  &Failure Codes", "failurecode", "indexname", "", "Failure Code Data Entry Screen",
         {{"failurecode", "Failure Code : ", "Enter all the Failure Codes that you may encounter in your work place.",
           "sDBEdit2", 260}},
         false, "Find a Failure Code", "sSpeedButton3", "sSpeedButton4", "Find a Failure Code",
         "failure-code-listing",
         {"FAILURE CODES : ", "", "",
          "FAILURE CODES CAN CONSIST OF BROKEN WELDS, LEAKING, CATASTOPHIC FAILURE.  ERODED, DIRTY, ",
          "DEBRIS, MISSING,", "", " BELTS GLAZED, OR PLUGGED."}},

        {"  &Locations", "location", "IndexName", "", "Location Data Entry Screen",
         {{"location", "Locations :", "Enter any of the various Locations within and around your plant.", "sDBEdit3",
           260}},
         true, "Find a Location", "sSpeedButton6", "sSpeedButton5", "Find a Location",
         "location-listing",
         {"LOCATIONS:", "", "LOCATIONS CAN CONSIST OF ALL PHYSICAL LOCATIONS THROUGHT OUT YOUR WORK PLACE.", "",
          "SUCH AS :  DEBARKER BUILDING, FLOATATION, PIT SHOP, SECONDARY CRUSHING, WAREHOUSE, PARKING ", "",
          "LOT OR QUALITY CONTROL ROOM."}},

        {"  &Priority Codes", "prioritycode", "indexname", "", "Priority Code Data Entry Screen",
         {{"prioritycode", "Priority Codes : ",
           "Enter the Priority Codes to be used.  IE:  High, Low Medium or 1,2 or 3.", "sDBEdit4", 260}},
         true, "Find a Priority Code", "sSpeedButton8", "sSpeedButton7",
         "Find a Priority Code", "priority-code-listing",
         {"PRIORITY CODES : ", "", "YOU MAY USE ANY METHOD YOU WISH.   ", "",
          " YOU MAY USE A VERBOSE METHOD IE:  HIGH / LOW OR NUMERAL IE:  1, 2, OR 3.", "",
          "NO SINGLE METHOD IS BETTER THAN THE OTHER OTHER THAN THE VERBOSE METHOD IS MUCH MORE CLEAR ", "",
          "TO A NEW USER.", ""}},

        {"  &Status Codes", "status", "indexname", "", "Status Code Data Entry Screen",
         {{"status", "Status Code : ",
           "Enter the various Status Codes that will be used.  IE:  Active, Inactive, Destroyed.", "sDBEdit5", 260}},
         true, "Find a Status Code", "sSpeedButton10", "sSpeedButton9", "Find which Status Code",
         "status-code-listing",
         {"STATUS CODES : ", "", "STATUS CODES REFLECT THE CURRENT CONDITION OF YOUR PLANTS EQUIPMENT.", "",
          "ACTIVE = STILL OPERATIONAL.   INACTIVE = DOWN FOR PM  DECOMISSIONED = REMOVED FROM SERVICE.", ""}},

        {"  &Trades", "trades", "indexname", "", "Trades Data Entry Screen",
         {{"trades", "Trades Person Status : ",
           "Enter the Trades Person type of Qualification or Status. IE:  Millwright-RS  (RedSeal).", "sDBEdit6", 260}},
         true, "Find A Trades ", "sSpeedButton12", "sSpeedButton11",
         "Find which Trades Person Code", "trades-listing",
         {"TRADES PERSON STATUS : ", "",
          "ELECTRICIAN, HEAVY DUTY, INSTRUMENTATION, MECHANIC, MILLWRIGHT, PIPEFITTER, WELDER", "",
          "UC = UNCERTIFIED,  C = CERTIFIED,  IP = INTER-PROVINCIAL, RS = RED SEAL, MA = MASTER"}},

        {"  &Warranty Types", "warranty", "IndexName", "", "Warranty Type Data Entry Screen",
         {{"warranty", "Warranty Types or Methods : ",
           "Enter the Warranty Type.  IE:  Warranty, Non-Warranty or Rental.", "sDBEdit7", 260},
          {"description", "Description : ", "Enter the description of the Warranty Type.", "sDBEdit8", 420}},
         true, "Find a Warranty Type ", "sSpeedButton14", "sSpeedButton13",
         "Find which Warranty Types", "warranty-type-listing",
         {"WARRANTY TYPES :", "",
          "CONTRACTED = THIS IS WHERE WE LET A CONTRACT  COMPANY LOOK AFTER THE WARRANTY.", "",
          "RENTAL = IN THIS CASE, THE RENTAL COMPANY WOULD LOOK AFTER THE WARRANTY.", "",
          "WARRANTY = WE HAVE WARRANTY WITH THE MANUFACTURER.", "", "NON WARRANTY = THE WARRANTY IS OVER.", "",
          "SUPPLIER WARRANTY = THE SUPPLIER WE \"CONTRACTED\" TO PURCHASE, WOULD LOOK AFTER THE ", "WARRANTY."}},

        {"  W&ork Order Types", "wotype", "indexname", "", "Work Order Type Data Entry Screen",
         {{"wotype", "Work Order Type : ", "Enter a Work Order Type.  IE:  Breakdown, Corrective, ProActive.",
           "sDBEdit9", 260}},
         true, "Find a Work Order Type", "sSpeedButton16", "sSpeedButton15",
         "Find a Work Order Type", "work-order-type-listing",
         {"WORK ORDER TYPES :", "",
          "BREAKDOWN =  THIS IS WHEN YOUR MACHINE IS DOWN (OR WILL BE) NOW.  NEEDS REPAIRS.", "",
          "CORRECTIVE =  SPOTTD A DEFICIENCY, NEEDS TO BE FIXED SOON.  TODAY, TONIGHT ETC.", "",
          "PROACTIVE := SPOTTED A DEFICIENCY, BUT NO DAMAGE WILL RESULT, WE WILL TAKE THE MACHINE DOWN", " ",
          "                     TO PREVENT ANY DAMAGE.", "",
          "PM  = THIS IS WHEN WE WILL TAKE THE MACHINE DOWN TO GIVE IT A GOING OVER.  FILTERS/BELTS ETC."}},

        // Incident types are stored in the order they were entered; the first find puts
        // them in order of their type for good, and the find keys on the type.
        {"Incident Types ", "types", "IndexName", "bytype", "Incident Type Data Entry Screen",
         {{"type", "Incident Type : ",
           "Enter the Incident Types.  IE:  Koodoo, Dicipline, Damage, Fire or Staff Material.", "sDBEdit10", 260}},
         true, "Find an Incident Type", "sSpeedButton17", "sSpeedButton18",
         "Find which Incident Type", "incident-type-listing",
         {"INCIDENT TYPES : ", "",
          "INCIDENT TYPES REFLECT THE INFRACTION OR GOOD POINTS OF A PIECE OF EQUIPMENT OR AN EMPLOYEE.", "",
          "KOODOO = EMPLOYEE POSITIVE.   DICIPLINE = EMPLOYEE NEGATIVE.  DAMAGE = EQUIPMENT DAMAGE. ", "",
          "FIRE = (SELF EXPLANITORY)   STAFF MATERIAL = POSSIBLE ADVANCEMENT FOR A QUALIFIED EMPLOYEE.", ""}},
    };
    // The static is built once, so every index taken into it stays valid for the life of the
    // program.
    return tabs;
}

QString listingCaption(int tab)
{
    // The report is looked up by its catalogue name; the button text comes from that report's
    // starter on the PickList screen.
    const reports::ReportEntry *entry = reports::findReport(pickListTabs()[size_t(tab)].report);
    const reports::Starter *starter = entry ? entry->starterOn(reports::Screen::PickList) : nullptr;
    // If the report or its PickList starter is missing, the caption is empty: an empty button
    // label and an empty print title.
    return starter ? starter->button : QString();
}

// ---------------------------------------------------------------- FormCreate

Tpicklistscreen::Tpicklistscreen(Database &db, QWidget *parent)
    : EntryScreen("picklistscreen", "Tamsel. A CMMS for the rest of us.", QSize(760, 598), parent), m_db(db)
{
    QVBoxLayout *body = makeFrame("Pick List Tabbed Entry Screen", {8, 6, 8, 6}, 6);

    sPageControl1 = new QTabWidget(this);
    sPageControl1->setObjectName("sPageControl1");
    // Nine captions across 760 pixels: narrow tabs keep every one in view.
    sPageControl1->tabBar()->setExpanding(false);
    QFont tabFont = sPageControl1->tabBar()->font();
    // The tab text is set to 85% of the tab bar's default point size.
    tabFont.setPointSizeF(tabFont.pointSizeF() * 0.85);
    sPageControl1->tabBar()->setFont(tabFont);
    sPageControl1->tabBar()->setStyleSheet(
        "QTabBar::tab { padding: 5px 3px 5px 1px; margin-right: 1px; border: 1px solid #a0a0a0; border-bottom: none;"
        " border-top-left-radius: 3px; border-top-right-radius: 3px; background: #e4e4e4; }"
        "QTabBar::tab:selected { background: #fafafa; margin-top: 0px; }"
        "QTabBar::tab:!selected { margin-top: 2px; }");
    // The stretch factor of 1 gives the tab widget all the extra height, above the row with the
    // close button.
    body->addWidget(sPageControl1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    sBitBtn1 = makeCloseButton();
    buttons->addWidget(sBitBtn1);
    body->addLayout(buttons);


    // The nine tables stay open until the program ends.
    for (int i = 0; i < PickListTabCount; ++i) {
        const PickListTab &d = pickListTabs()[size_t(i)];
        // Each cursor must exist and be open before buildTab runs, because buildTab binds the
        // tab's edits and navigator to it.
        m_tabs[size_t(i)].cursor = std::make_unique<TableCursor>(m_db, d.table, d.index);
        m_tabs[size_t(i)].cursor->open();
        buildTab(i);
    }
    // Company is opened last, so in `listed` it follows the tab cursors, which stay in tab order.
    m_company = std::make_unique<TableCursor>(m_db, "company", QString());
    m_company->open();
    // The listings read the screen's own cursors.
    std::vector<TableCursor *> listed;
    for (const Tab &t : m_tabs)
        listed.push_back(t.cursor.get());
    listed.push_back(m_company.get());
    useReports(m_db, reports::Screen::PickList, listed);
    screenReports()->setTexts(reports::ReportTexts());

    // Only 1..9 name a tab; anything else starts on the first.  The tab shown is chosen
    // again each time the screen is shown.
    const int selector = session().ScreenSelector;
    if (selector <= 0 || selector > PickListTabCount)
        sPageControl1->setCurrentIndex(0);

    // Tab -1 is emitted when no tab is current. The isVisible test stops tab changes made while
    // the screen is hidden from moving the focus; screenShown focuses the first edit itself.
    connect(sPageControl1, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab >= 0 && isVisible())
            focusFirstEdit(tab);
    });
    // onFocusChanged sees every focus change in the application; it acts only when the new widget
    // lies inside one of this screen's sheets.
    connect(qApp, &QApplication::focusChanged, this, &Tpicklistscreen::onFocusChanged);
}

Tpicklistscreen::~Tpicklistscreen()
{
    // The controls go after this body; nothing they do on the way may reach the screen.
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(sPageControl1, nullptr, this, nullptr);
}

void Tpicklistscreen::buildTab(int tab)
{
    const PickListTab &d = pickListTabs()[size_t(tab)];
    Tab &t = m_tabs[size_t(tab)];

    // The sheet is made without a parent; addTab at the end makes the tab widget its owner.
    t.sheet = new QWidget;
    t.sheet->setObjectName(QString("sTabSheet%1").arg(tab + 1));
    auto *v = new QVBoxLayout(t.sheet);
    v->setContentsMargins(14, 10, 14, 10);
    v->setSpacing(10);

    auto *title = new QLabel(d.title, t.sheet);
    QFont f = title->font();
    f.setPointSize(12);
    f.setBold(true);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);
    v->addWidget(title);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    for (size_t n = 0; n < d.edits.size(); ++n) {
        const PickListEdit &e = d.edits[n];
        auto *edit = new DbEdit(t.cursor.get(), e.field, t.sheet);
        edit->setObjectName(e.name);
        // Only the Failure Codes entry sets this false, so its codes keep lower case as typed.
        edit->setCapitals(d.capitals);
        edit->setHelpText(e.help);
        // The row is the edit's index, so a second edit (Warranty Types) sits under the first, and
        // the listing button shares row 0 with the first edit.
        addFormRow(grid, e.label, edit, {.width = e.width, .row = int(n)});
        t.edits.push_back(edit);
    }
    t.listing = new QPushButton(listingCaption(tab), t.sheet);
    t.listing->setObjectName(d.listingName);
    t.listing->setFocusPolicy(Qt::NoFocus);   // the focus stays in the list's edit
    t.listing->setMinimumWidth(180);
    grid->addWidget(t.listing, 0, 2, Qt::AlignLeft);
    // The empty stretching column 3 keeps the edits and the listing button at their set widths on
    // the left.
    grid->setColumnStretch(3, 1);
    v->addLayout(grid);

    t.find = new QPushButton(d.findCaption, t.sheet);
    t.find->setObjectName(d.findName);
    t.find->setFocusPolicy(Qt::NoFocus);
    t.find->setMinimumWidth(160);
    // The find button is added to the navigator row, and the row is centred on the sheet.
    const NavigatorRow nav = navigatorRow(t.cursor.get(), t.edits.front(), {t.find}, RowEnd::Centred, t.sheet);
    nav.layout->setSpacing(8);
    t.recNo = nav.counter;
    t.recNo->setObjectName(QString("RecNoLabel%1").arg(tab + 1));
    t.navigator = nav.navigator;
    t.navigator->setObjectName(QString("sDBNavigator%1").arg(tab + 1));
    // The callback given to hookNavigator puts the focus back on this tab's first edit.
    hookNavigator(t.navigator, t.edits.front(), {}, [this, tab] { focusFirstEdit(tab); });
    v->addLayout(nav.layout);

    t.memo = new QPlainTextEdit(t.sheet);
    t.memo->setObjectName(QString("sMemo%1").arg(tab + 1));
    // Each guidance string becomes one line; the empty strings give the blank lines between
    // paragraphs.
    t.memo->setPlainText(d.guidance.join('\n'));
    // Disabled, the memo cannot take the focus or be edited, and the palette below stops the
    // greyed text from fading.
    t.memo->setEnabled(false);
    QPalette p = t.memo->palette();   // disabled, but easy to read
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(40, 40, 90));
    p.setColor(QPalette::Disabled, QPalette::Base, QColor(246, 246, 240));
    t.memo->setPalette(p);
    v->addWidget(t.memo, 1);

    // The tab index is captured by value, so each button acts on its own tab.
    connect(t.find, &QPushButton::clicked, this, [this, tab] { findEntry(tab); });
    connect(t.listing, &QPushButton::clicked, this, [this, tab] { printListing(tab); });

    sPageControl1->addTab(t.sheet, d.caption);
}

// ---------------------------------------------------------------- FormShow and the tabs

void Tpicklistscreen::FormShow()
{
    // ScreenSelector 0 or 1 selects tab 0. A value of 2 to PickListTabCount selects tab
    // selector-1; for example, 5 selects Status Codes (tab 4). Any other value leaves the tab
    // shown last time.
    const int selector = session().ScreenSelector;
    if (selector == 0 || selector == 1)
        sPageControl1->setCurrentIndex(0);
    else if (selector >= 2 && selector <= PickListTabCount)
        sPageControl1->setCurrentIndex(selector - 1);
}

void Tpicklistscreen::screenShown()
{
    // The tab is chosen first, so the focus goes to the first edit of the tab actually shown.
    FormShow();
    focusFirstEdit(sPageControl1->currentIndex());
}

void Tpicklistscreen::focusFirstEdit(int tab)
{
    // front() needs at least one edit per tab; every entry of pickListTabs has one.
    if (tab >= 0 && tab < PickListTabCount)
        m_tabs[size_t(tab)].edits.front()->setFocus(Qt::OtherFocusReason);
}

int Tpicklistscreen::tabOf(QWidget *w) const
{
    for (int i = 0; i < PickListTabCount; ++i)
        if (w && (w == m_tabs[size_t(i)].sheet || m_tabs[size_t(i)].sheet->isAncestorOf(w)))
            return i;
    // The result is -1 for null or for widgets outside every sheet, such as the tab bar and the
    // close button.
    return -1;
}

// Entering a tab from outside it (from the tab bar, "&Close") puts the focus on its
// first edit; moving between a tab's own edits is left alone.
void Tpicklistscreen::onFocusChanged(QWidget *old, QWidget *now)
{
    const int tab = tabOf(now);
    // A move between two widgets of the same tab is left alone. Coming from the tab bar (-1) into
    // a tab's navigator, the focus is sent on to its first edit.
    if (tab < 0 || tabOf(old) == tab)
        return;
    const auto &edits = m_tabs[size_t(tab)].edits;
    // If the focus lands directly on any of the tab's edits, even the second Warranty Types edit,
    // it stays there.
    if (std::find(edits.begin(), edits.end(), now) == edits.end())
        focusFirstEdit(tab);
}

// ---------------------------------------------------------------- find

void Tpicklistscreen::findEntry(int tab)
{
    const PickListTab &d = pickListTabs()[size_t(tab)];
    // The find switches the cursor to the entry's find index and searches the first edit's field.
    findByKey(cursor(tab), {d.findIndex, d.edits.front().field, FindCaption, d.findPrompt});
}

// ---------------------------------------------------------------- listings

void Tpicklistscreen::printListing(int tab)
{
    // An entry still being typed is posted first, so the listing shows it.
    printReport(pickListTabs()[size_t(tab)].report, listingCaption(tab), cursor(tab));
}

// ---------------------------------------------------------------- close

// "&Close": every list being edited or inserted is posted; a refused post shows its tab
// with the focus on its first edit.
bool Tpicklistscreen::postPending()
{
    for (int i = 0; i < PickListTabCount; ++i) {
        TableCursor *c = cursor(i);
        // Lists in browse state have nothing to post and are skipped.
        if (c->state() != TableCursor::State::Edit && c->state() != TableCursor::State::Insert)
            continue;
        // The tabs before a refused one are already posted when this returns false; the later tabs
        // are not tried.
        if (!writeThenRun(c, [c] { c->post(); })) {
            sPageControl1->setCurrentIndex(i);
            focusFirstEdit(i);
            return false;
        }
    }
    return true;
}

// closeScreen returns false if a post is refused; postPending has then already shown the tab and
// focused its first edit.
bool Tpicklistscreen::sBitBtn1Click() { return closeScreen(); }

// ---------------------------------------------------------------- registry

} // namespace tamsel
