/*
 * Builds the inventory entry screen for stores items. The constructor opens cursors on the
 * inventory, supplier and company tables and lays out the controls from the tables below, all
 * bound to the inventory cursor: edits, two supplier lookups, a picture, and three memo tabs. It
 * adds a menu of report actions and a navigator row. The left grid's rows follow the order of
 * those tables and of the constructor's calls, so a new field is placed by where its entry and
 * call go. The picture and find buttons work through EntryScreen helpers. screenShown moves the
 * cursor to a row that another screen handed over.
 */
#include "stores/inventoryscrn.h"
#include "admin/RecNoLbl.h"
#include "app/dialogs.h"
#include "app/pictures.h"
#include "reports/reportparams.h"
#include "widgets/dbedit.h"
#include "widgets/dbimage.h"
#include "widgets/dblookupcombo.h"
#include "widgets/dbmemo.h"
#include "widgets/dbnavigator.h"
#include "widgets/controlrules.h"
#include "widgets/fieldlink.h"
#include "widgets/formrow.h"
#include "widgets/infobar.h"
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QAction>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tamsel {

// The finds that the two find buttons pass to findByKey. Each prompt asks for at least three
// characters.
const EntryScreen::Find Tinventoryscreen::FindNumber{
    "invnumber", "inv_number", "Find Inventory Number", "Type in 3 or more characters to find an Inventory Number "};
const EntryScreen::Find Tinventoryscreen::FindDescription{
    "shortdesc", "inv_short_desc", "Find Inventory Description",
    "Type in 3 or more characters to find an Inventory Description "};

namespace {

// One edit row. It gives the inventory field the edit is bound to, the row's label, the help text
// and the object name. The capitals flag goes to setCapitals.
struct EditDef {
    const char *field, *label, *help, *name;
    bool capitals;
};

// These go above the supplier lookup, and MiddleEdits go between the supplier lookup and the
// levels group.
const EditDef TopEdits[] = {
    {"inv_number", "Inventory Part Number : ", "Enter an Iventory Number.   IE : 100100", "sDBEdit1", true},
    {"inv_short_desc", "Part Short Description : ", "Enter a short description of part.  IE:  Sandpaper, Roll, 50'.",
     "sDBEdit9", false},
};
const EditDef MiddleEdits[] = {
    {"inv_lead", "Lead Time : ", "Enter the Lead Time (in days) when the parts will arrive from Supplier.", "sDBEdit2",
     true},
    {"inv_price", "Part Price : ", "Enter the Suppliers Price for the part.", "sDBEdit3", false},
};
// These rows go in the group box's own grid. Each edit is 120 wide except inv_location, which is
// 260.
const EditDef LevelEdits[] = {
    {"inv_onHand", "On Hand : ", "Enter the current On-Hand amount of the part.", "sDBEdit4", false},
    {"inv_onorder", "On Order : ", "Enter the Current On-Order amount from Purchase Orders for this part.", "sDBEdit5",
     false},
    {"inv_min", "Min :", "Enter the MINIMUM amount of this part to be kept in stock.", "sDBEdit6", false},
    {"inv_max", "Max : ", "Enter the MAXIMUM number of this part to be held in stock.", "sDBEdit7", false},
    {"inv_location", "Part Location :",
     "Enter the location of this part.  IE: aisle-column-row-shelf -- A001C007R003S014.", "sDBEdit8", false},
};

// Each entry becomes one tab of the page control. The tab title is used as written, spaces
// included.
struct MemoDef {
    const char *tab, *field, *help, *name;
};
const MemoDef Memos[] = {
    {"   Long  Description ", "inv_desc", "Enter up to 32 pages of information about this part.", "sDBMemo1"},
    {"  Performance Notes ", "inv_notes", "Enter up to 32 pages of notes about this Part.", "sDBMemo2"},
    {"  Used Where", "inv_used_where", "Enter up to 32 pages of information of WHERE this part can be used.",
     "sDBMemo3"},
};

} // namespace

Tinventoryscreen::Tinventoryscreen(Database &db, QWidget *parent)
    : EntryScreen("inventoryscreen", "Tamsel.  A CMMS for the rest of us.", QSize(1015, 757), parent), m_db(db)
{
    // FormCreate: the tables stay open until the program ends.
    m_inventory = std::make_unique<TableCursor>(db, "inventory", "indexname");
    m_supplier = std::make_unique<TableCursor>(db, "supplier", "indexname");
    m_company = std::make_unique<TableCursor>(db, "company", QString());
    m_inventory->open();
    m_supplier->open();
    m_company->open();
    // Only the inventory cursor goes to setClosePosts. The supplier cursor feeds the lookups, and
    // the company cursor is passed only to useReports.
    setClosePosts({m_inventory.get()});
    // The menu's listings walk the items in the order the screen stands in.
    useReports(db, reports::Screen::Inventory, {m_inventory.get(), m_company.get()});

    QVBoxLayout *body = makeFrame("Inventory Data Entry Screen.", {10, 6, 10, 6}, -1, "Infobar");
    menu = new QMenuBar(this);
    menu->setObjectName("MainMenu1");
    // The layout's menu bar sits above the frame's contents rather than in the body.
    layout()->setMenuBar(menu);
    // These are kept in catalogue order so that reportAction(n) can index them.
    m_reportActions = reportActions();
    for (QAction *a : m_reportActions)
        menu->addAction(a);

    auto *halves = new QHBoxLayout;
    body->addLayout(halves, 1);
    auto *left = new QGridLayout;
    left->setVerticalSpacing(6);
    halves->addLayout(left, 1);
    int row = 0;
    // Binds an edit to the given inventory field and adds a labelled row to the given grid. It
    // records the edit in m_edits in creation order, so front() is the part number edit.
    auto addEdit = [&](QGridLayout *grid, const EditDef &d, int width) {
        auto *e = new DbEdit(m_inventory.get(), QString::fromUtf8(d.field), this);
        e->setObjectName(QString::fromUtf8(d.name));
        e->setCapitals(d.capitals);
        e->setHelpText(QString::fromUtf8(d.help));
        addFormRow(grid, QString::fromUtf8(d.label), e, {.width = width});
        m_edits.push_back(e);
    };
    // Binds the combo to an inventory field and fills its pick-list from the suppliers' sup_name.
    // The combo always goes in the left grid at width 300.
    auto addLookup = [&](const char *field, const char *label, const char *help, const char *name) {
        auto *c = new DbLookupCombo(this);
        c->setObjectName(QString::fromUtf8(name));
        c->bind(m_inventory.get(), QString::fromUtf8(field));
        c->setListSource(m_supplier.get(), "sup_name");
        c->setHelpText(QString::fromUtf8(help));
        addFormRow(left, QString::fromUtf8(label), c, {.width = 300});
        return c;
    };
    for (const auto &d : TopEdits)
        addEdit(left, d, 260);
    sDBLookupComboBox1 = addLookup("inv_sup", "Supplier : ", "Select from the Pick-List a Supplier name.",
                                   "sDBLookupComboBox1");
    for (const auto &d : MiddleEdits)
        addEdit(left, d, 200);
    auto *levels = new QGroupBox(" Part  Levels and Location ", this);
    levels->setObjectName("sGroupBox1");
    auto *levelGrid = new QGridLayout(levels);
    for (const auto &d : LevelEdits)
        addEdit(levelGrid, d, d.field == QByteArray("inv_location") ? 260 : 120);
    // addFormRow appended rows, so the next free row is read again. The group then spans both
    // columns.
    row = left->rowCount();
    left->addWidget(levels, row, 0, 1, 2);
    sDBLookupComboBox2 = addLookup("inv_alt_sup", "Alternate Supplier : ",
                                   "Select from the Pick-List an alternate Supplier to order Parts from.",
                                   "sDBLookupComboBox2");
    auto *pictureButton = new QPushButton("Select the picture =>", this);
    pictureButton->setObjectName("sSpeedButton1");
    pictureButton->setFocusPolicy(Qt::NoFocus);
    sDBImage1 = new DbImage(m_inventory.get(), "inv_pic", this);
    sDBImage1->setObjectName("sDBImage1");
    sDBImage1->setFixedSize(220, 160);
    row = left->rowCount();
    left->addWidget(pictureButton, row, 0, Qt::AlignRight | Qt::AlignTop);
    left->addWidget(sDBImage1, row, 1, Qt::AlignLeft);
    // A stretch on the row past the last one keeps the controls packed at the top.
    left->setRowStretch(left->rowCount(), 1);

    sPageControl1 = new QTabWidget(this);
    sPageControl1->setObjectName("sPageControl1");
    for (const auto &m : Memos) {
        auto *memo = new DbMemo(m_inventory.get(), QString::fromUtf8(m.field), this);
        memo->setObjectName(QString::fromUtf8(m.name));
        memo->setCapitals(true);
        memo->setHelpText(QString::fromUtf8(m.help));
        sPageControl1->addTab(memo, QString::fromUtf8(m.tab));
    }
    sPageControl1->setCurrentIndex(0);
    halves->addWidget(sPageControl1, 1);

    auto *findDesc = new QPushButton("Find Inventory Description", this);
    findDesc->setObjectName("sSpeedButton3");
    auto *findNumber = new QPushButton("Find Inventory Number", this);
    findNumber->setObjectName("sSpeedButton2");
    // With NoFocus, clicking these buttons leaves keyboard focus on the field being edited.
    for (QPushButton *b : {findDesc, findNumber})
        b->setFocusPolicy(Qt::NoFocus);
    // navigatorRow gets the cursor, the first edit and the find buttons. It returns the record
    // counter, the navigator and the layout, which goes at the bottom of the body.
    const NavigatorRow nav = navigatorRow(m_inventory.get(), m_edits.front(), {findDesc, findNumber});
    recNo = nav.counter;
    sDBNavigator1 = nav.navigator;
    body->addLayout(nav.layout);

    connect(pictureButton, &QPushButton::clicked, this, [this] { sSpeedButton1Click(); });
    connect(findNumber, &QPushButton::clicked, this, [this] { sSpeedButton2Click(); });
    connect(findDesc, &QPushButton::clicked, this, [this] { sSpeedButton3Click(); });
}

Tinventoryscreen::~Tinventoryscreen() = default;

// This is a linear search, ignoring case, over the DbEdits only. The lookups, memos and picture
// are never found, and an unknown field gives nullptr.
DbEdit *Tinventoryscreen::edit(const QString &field) const
{
    for (DbEdit *e : m_edits)
        if (e->link().fieldName().compare(field, Qt::CaseInsensitive) == 0)
            return e;
    return nullptr;
}

// at() throws std::out_of_range for any n outside the built actions.
QAction *Tinventoryscreen::reportAction(int n) const { return m_reportActions.at(size_t(n)); }

void Tinventoryscreen::sSpeedButton1Click()
{
    // A cancelled dialog gives an empty path, which leaves the record untouched.
    const QString path = dialogs().openFile("Select the picture", QCoreApplication::applicationDirPath(), QString());
    if (path.isEmpty())
        return;
    // The pending edits must post before the picture is stored. If posting fails, nothing is
    // stored.
    if (!FieldLink::updateRecord(m_inventory.get()))
        return;
    reportErrors([&] { storePicture(*m_inventory, "inv_pic", path); });
}

void Tinventoryscreen::screenShown()
{
    // This acts only when another screen left a row id for this screen. A failed move is shown
    // through reportErrors.
    if (const std::optional<qint64> item = takeScreenRecord(ScreenId::Inventory))
        reportErrors([&] { m_inventory->gotoRowId(*item); });
}

void Tinventoryscreen::sSpeedButton2Click() { findByKey(m_inventory.get(), FindNumber); }
void Tinventoryscreen::sSpeedButton3Click() { findByKey(m_inventory.get(), FindDescription); }

} // namespace tamsel
