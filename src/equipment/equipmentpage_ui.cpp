/*
 * Builds the Equipment tab over the "equipment" cursor. It lays out two columns of plain entries
 * and pick-list combos from the static tables below, then the notes and attachment memos, two
 * report buttons, a display-only grid and the navigator. Each control is bound to its field and
 * labelled through fieldLabel, so an error names it. Each is also registered with the screen by
 * table and field. The code edit is fetched back from the screen and becomes the focus target for
 * inserts and for shown(). The navigator runs a delete guard that checks for dependent rows, and
 * before leaving a machine it posts the other tabs' pending edits.
 */
#include "equipment/equipmentpage_ui.h"
#include "app/dialogs.h"
#include "app/settings.h"
#include "equipment/equipscrn.h"
#include "widgets/controlrules.h"
#include "widgets/dbdateedit.h"
#include "widgets/dbedit.h"
#include "widgets/dbgrid.h"
#include "widgets/dblookupcombo.h"
#include "widgets/dbmemo.h"
#include "widgets/dbnavigator.h"
#include "admin/RecNoLbl.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <utility>
#include <QVBoxLayout>

namespace tamsel {

namespace {

// The Equipment tab's plain entries: field, label, help, kind.
enum class Kind { Text, Number, Money, Date };
// One plain entry: field name, label text, help text, and the kind that picks the control and its
// formatting.
struct FieldDefRow {
    const char *field, *label, *help;
    Kind kind;
};

// Entries at the top of the left column, before the pick-lists. The first one's field, equipcode,
// is the edit fetched back later as the code edit.
const FieldDefRow TopEdits[] = {
    {"equipcode", "Equipment Code : ",
     "Enter a code for this piece of Equipment.  IE: Debarker Infeed  = DEB-IF-001  or the MCC # = MCC-DRD-M7821.",
     Kind::Text},
    {"description", "Equipment Description : ",
     "Enter a Description of this Equipment.  IE: DEB-IF-001, would be Debarker Infeed Conveyor #1.", Kind::Text},
};

// One pick-list: the bound field, its label and help, the table and list field the choices come
// from, an index name, and what the quick button beside it opens (screen, selector and the right
// it needs).
struct LookupDefRow {
    const char *field, *label, *help, *table, *index, *listField;
    ScreenId opens;
    int selector;
    Right right;
};

// The supplier's quick button opens the Supplier screen with SelectorUnchanged. Each of the others
// opens the PickList screen with its own selector.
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

// Entries of the right column, top to bottom in table order.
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

} // namespace

EquipmentPage::EquipmentPage(Tequipmentscreen &screen)
    : EquipPage(screen, EquipTab::Equipment), m_equipment(table("equipment"))
{
    postsOnClose({m_equipment});
    QVBoxLayout *lay = pageLayout();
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
    // Shared builder for both columns. A Date kind gets a DbDateEdit 150 wide; any other kind gets
    // a DbEdit that is capitalised only for Text, money-formatted only for Money, and 300 wide for
    // Text or 150 otherwise. One counter numbers the controls across both columns, so TopEdits
    // take sDBEdit1 and 2 and RightEdits take sDBEdit3 to 9.
    auto addEdit = [&](QGridLayout *grid, const FieldDefRow &d) {
        QWidget *w = nullptr;
        const QString field = QString::fromLatin1(d.field);
        if (d.kind == Kind::Date) {
            auto *date = new DbDateEdit(m_equipment, field, this);
            date->setHelpText(QString::fromUtf8(d.help));
            date->setFixedWidth(150);
            w = date;
        } else {
            auto *e = new DbEdit(m_equipment, field, this);
            e->setCapitals(d.kind == Kind::Text);
            e->setMoney(d.kind == Kind::Money);
            e->setHelpText(QString::fromUtf8(d.help));
            e->setFixedWidth(d.kind == Kind::Text ? 300 : 150);
            w = e;
        }
        w->setObjectName(QString("sDBEdit%1").arg(editNo++));
        // Appending at rowCount() stacks the rows in table order without keeping a separate row
        // index.
        const int r = grid->rowCount();
        grid->addWidget(fieldLabel(QString::fromUtf8(d.label), w), r, 0);
        grid->addWidget(w, r, 1, Qt::AlignLeft);
        screen.registerControl("equipment", field, w);
        return w;
    };
    for (const auto &d : TopEdits)
        addEdit(left, d);
    // The code edit comes back through the screen's registration rather than from addEdit's return
    // value. It is the navigator's insert focus target and the control that shown() focuses.
    m_codeEdit = screen.edit("equipment", "equipcode");
    int comboNo = 1;
    // Combos use a counter of their own, sDBLookupComboBox1 to 5 in table order. Each sits with
    // its quick button in one cell of the second column.
    for (const auto &d : Lookups) {
        auto *c = new DbLookupCombo(this);
        c->setObjectName(QString("sDBLookupComboBox%1").arg(comboNo++));
        c->bind(m_equipment, QString::fromLatin1(d.field));
        c->setListSource(table(QString::fromLatin1(d.table)), QString::fromLatin1(d.listField));
        c->setHelpText(QString::fromUtf8(d.help));
        c->setFixedWidth(270);
        const int r = left->rowCount();
        left->addWidget(fieldLabel(QString::fromUtf8(d.label), c), r, 0);
        left->addLayout(withQuickButton(c, d.opens, d.selector, d.right), r, 1);
        screen.registerControl("equipment", QString::fromLatin1(d.field), c);
    }
    // A stretching row after the last entry keeps the column packed at the top instead of
    // spreading its rows.
    left->setRowStretch(left->rowCount(), 1);
    for (const auto &d : RightEdits)
        addEdit(right, d);
    right->setRowStretch(right->rowCount(), 1);

    auto *memos = new QGridLayout;
    lay->addLayout(memos);
    auto *notes = new DbMemo(m_equipment, "notes", this);
    notes->setObjectName("sDBMemo1");
    notes->setCapitals(true);
    notes->setHelpText("Enter up to 32 pages of notes about this Equipment.");
    notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    notes->setFixedHeight(110);
    memos->addWidget(fieldLabel("Notes : ", notes), 0, 0, Qt::AlignRight | Qt::AlignTop);
    memos->addWidget(notes, 0, 1);
    screen.registerControl("equipment", "notes", notes);
    // The button takes no focus, so tabbing goes from the notes straight to the attachment memo.
    auto *attach = new QPushButton("Attach:", this);
    attach->setObjectName("sBitBtn2");
    attach->setFocusPolicy(Qt::NoFocus);
    // attachFile asks for a file in the attach folder and appends its path as a new line of the
    // "attach" memo, posting the row at once.
    connect(attach, &QPushButton::clicked, this, [this] { attachFile(m_equipment, QStringLiteral("attach")); });
    auto *attachMemo = new DbMemo(m_equipment, "attach", this);
    attachMemo->setObjectName("sDBMemo2");
    attachMemo->setCapitals(true);
    attachMemo->setHelpText("Click Attach to find and copy the path of any Electronic Engineering/Mechanical/"
                            "Electrical or User Manuals.");
    // No wrapping keeps each attached path on one visible line.
    attachMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    attachMemo->setFixedHeight(80);
    memos->addWidget(attach, 1, 0, Qt::AlignRight | Qt::AlignTop);
    memos->addWidget(attachMemo, 1, 1);
    memos->setColumnMinimumWidth(0, 180);
    screen.registerControl("equipment", "attach", attachMemo);

    // The machine's label, or a sheet of every machine's, through the catalogue's reports.
    auto *labelRow = new QHBoxLayout;
    labelRow->addStretch();
    // Each pair gives a report name and the button's object name. The caption comes from the
    // screen's report catalogue, and a click prints that report under the button's current text.
    for (const auto &[name, object] : {std::pair{"machine-label", "sBitBtnLabel"}, std::pair{"machine-labels", "sBitBtnLabels"}}) {
        const QString report = QString::fromLatin1(name);
        auto *b = new QPushButton(screen.reportCaption(report), this);
        b->setObjectName(QString::fromLatin1(object));
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, b, report] { this->screen().printReport(report, b->text()); });
        labelRow->addWidget(b);
    }
    lay->addLayout(labelRow);

    // The register at a glance: it follows the machine in hand but takes no clicks.
    lay->addWidget(addGrid(m_equipment, 1, {{"equipcode", "Equipment Code ", 300}, {"description", "DEscription", 500}}),
                   1);

    // The navigator and the record counter: the frame puts them below the tabs.
    makeNavigator(m_equipment, 1, m_codeEdit, {}, [this] { this->screen().rebuildTitles(); });
    // Before a delete, checkMachineDeletable throws while any alarm, log, parts list, master PM,
    // issued PM or work order row still carries this machine's equipid. The error names the
    // counts, for example "2 Alarms and 1 Work Order".
    m_navigator->setDeleteGuard([this] { checkMachineDeletable(this->screen().database(), m_equipment->rowId()); });
    // Before another machine is in hand, what is being typed on the other tabs is posted (or
    // the move is refused with the error): a pending edit is never dropped.
    m_navigator->setBeforeLeave([this] { return this->screen().postDetails(); });
}

// This override does not call the base, so showing this tab only puts the focus on the equipment
// code and does not rebuild the title lines.
void EquipmentPage::shown() { m_codeEdit->setFocus(Qt::OtherFocusReason); }


} // namespace tamsel
