/*
 * Builds the supplier and contractor entry screen from the Fields table. Each row becomes a label
 * and a control bound to the supplier cursor: a memo, a masked edit for telephone and fax, or a
 * plain edit. A quick find grid bound to the same cursor shows the names, so choosing a row there
 * moves every field to that supplier. The report buttons, a navigator and a record counter
 * complete the screen. Only the plain and masked edits are kept in m_edits, which serves the field
 * lookup, the navigator and the first focus.
 */
#include "stores/supplierscrn.h"
#include "admin/RecNoLbl.h"
#include "reports/reportparams.h"
#include "widgets/dbedit.h"
#include "widgets/dbgrid.h"
#include "widgets/dbmemo.h"
#include "widgets/dbnavigator.h"
#include "widgets/controlrules.h"
#include "widgets/fieldlink.h"
#include "widgets/infobar.h"
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamsel {

namespace {

// Capitals and SmallLetters force the case of an edit, and AsTyped forces neither. Memo and
// MemoScrolling differ only in their scroll bar.
enum class Kind { Capitals, AsTyped, SmallLetters, Telephone, Memo, MemoScrolling };

struct FieldDefRow {
    const char *field, *label, *help, *name;
    Kind kind;
};

// The row order is the on-screen order. The first row must be an edit, because m_edits.front() is
// given the focus and the navigator. Here that is sup_name.
const FieldDefRow Fields[] = {
    {"sup_name", "Supplier / Contractor Name : ", "Enter the Supplier or Contractor name. (40 Characters maximum.)",
     "sDBEdit1", Kind::Capitals},
    {"sup_address", "Supplier / Contractor Address : ", "Enter the Supplier or Contractor address.  (Up to 32 Pages.)",
     "sDBMemo1", Kind::Memo},
    {"sup_contact", "Supplier / Contractor Contact : ",
     "Enter the Contact name of the person you would contact for this Supplier or Contractor.", "sDBEdit2",
     Kind::Capitals},
    {"sup_designation", "Designation [Goods or Services]  : ",
     "What type of Service expected?  IE:  Contract Labour or Stock Goods or Non-Stock Goods.", "sDBEdit3",
     Kind::Capitals},
    {"sup_telephone", "Supplier / Contractor Telephone : ",
     "Enter the Telephone number as a string of digits.  IE: 5550001234 will display as (555)-000-1234.",
     "JvDBMaskEdit1", Kind::Telephone},
    {"sup_fax", "Supplier / Contractor Fax : ",
     "Enter the Fax number as a string of digits.  IE:  5550005678 will display as (555)-000-5678.", "JvDBMaskEdit2",
     Kind::Telephone},
    {"sup_email", "Supplier / Contractor Email Address : ",
     "Enter the Supplier or contractor email address.  It will automatically convert to lowercase.  IE: "
     "orders@northernbearings.com",
     "sDBEdit4", Kind::SmallLetters},
    {"sup_website", "Supplier / Contractor Website : ",
     "Enter the Supplier or Contractor Web Site.  IE:  www.northernbearings.com", "sDBEdit5", Kind::AsTyped},
    {"sup_provides", "Supplier / Contractor Suppllies : ",
     "Enter the types of Services this Supplier or Contractor will provide.  IE: Bearngs/Belts,hoses,Clean Up.",
     "sDBMemo2", Kind::MemoScrolling},
    {"sup_terms", "Supplier / Contractor Terms : ",
     "Enter the Terms for this Supplier or Contractor.  IE:  30 Days Net or Cost plus 10%.", "sDBEdit6",
     Kind::Capitals},
};

} // namespace

Tsupplierscreen::Tsupplierscreen(Database &db, QWidget *parent)
    : EntryScreen("supplierscreen", "Tamsel.   A CMMS for the rest of us.", QSize(529, 732), parent)
{
    // The supplier cursor is opened with "indexname" as its second argument, and the grid and
    // every field follow that cursor.
    m_supplier = std::make_unique<TableCursor>(db, "supplier", "indexname");
    m_company = std::make_unique<TableCursor>(db, "company", QString());
    m_supplier->open();
    m_company->open();
    // Only the supplier cursor is handed to setClosePosts, while the company cursor is passed only
    // to useReports.
    setClosePosts({m_supplier.get()});
    useReports(db, reports::Screen::Supplier, {m_supplier.get(), m_company.get()});

    QVBoxLayout *body = makeFrame("Supplier/Contractor Data Entry Screen.", {8, 6, 8, 6}, 4, "Infobar");

    for (const auto &d : Fields) {
        auto *label = new QLabel(QString::fromUtf8(d.label), this);
        body->addWidget(label);
        QWidget *control = nullptr;
        if (d.kind == Kind::Memo || d.kind == Kind::MemoScrolling) {
            auto *memo = new DbMemo(m_supplier.get(), QString::fromUtf8(d.field), this);
            // Every memo is set to capitals, whatever its kind.
            memo->setCapitals(true);
            memo->setHelpText(QString::fromUtf8(d.help));
            memo->setFixedHeight(52);
            memo->setVerticalScrollBarPolicy(d.kind == Kind::MemoScrolling ? Qt::ScrollBarAlwaysOn
                                                                            : Qt::ScrollBarAsNeeded);
            control = memo;
        } else {
            // DbMaskEdit is held through DbEdit *, so a masked field also goes into m_edits and
            // can be found by edit().
            DbEdit *e = d.kind == Kind::Telephone ? new DbMaskEdit(m_supplier.get(), QString::fromUtf8(d.field), this)
                                                  : new DbEdit(m_supplier.get(), QString::fromUtf8(d.field), this);
            // Both flags are set on every edit, so a row gets at most one of them, and an AsTyped
            // row gets neither.
            e->setCapitals(d.kind == Kind::Capitals);
            e->setSmallLetters(d.kind == Kind::SmallLetters);
            e->setHelpText(QString::fromUtf8(d.help));
            if (d.kind == Kind::Telephone)
                e->setFixedWidth(140);
            // Memos are left out, so edit("sup_address") and edit("sup_provides") return nullptr.
            m_edits.push_back(e);
            control = e;
        }
        // Object names come from the table, so every control has a fixed name to be found by.
        control->setObjectName(QString::fromUtf8(d.name));
        label->setBuddy(control);
        body->addWidget(control);
    }

    auto *printRow = new QHBoxLayout;
    // The first button is the quick list and the second the full list, as quickListButton and
    // fullListButton read them by index.
    m_printButtons = reportButtons({"sBitBtn2", "sBitBtn3"});
    for (QPushButton *b : m_printButtons)
        printRow->addWidget(b);
    body->addLayout(printRow);
    body->addWidget(new QLabel("Quick Find Grid : ", this));
    sDBGrid1 = new DbGrid(this);
    sDBGrid1->setObjectName("sDBGrid1");
    sDBGrid1->bind(m_supplier.get());
    sDBGrid1->setColumns({{"sup_name", "Supplier", 420}});
    sDBGrid1->setHelpText("This is a Quick Find Grid.  Scroll and Click and your Supplier/Contractor will show up.");
    body->addWidget(sDBGrid1, 1);

    // m_edits is non-empty here because Fields holds edit rows. The navigator is given the first
    // edit, the supplier name.
    const NavigatorRow nav = navigatorRow(m_supplier.get(), m_edits.front());
    recNo = nav.counter;
    sDBNavigator1 = nav.navigator;
    body->addLayout(nav.layout);
}

Tsupplierscreen::~Tsupplierscreen() = default;

// Compares field names without regard to case, so "SUP_NAME" finds the sup_name edit. The first
// match wins, and an unknown field or a memo field gives nullptr.
DbEdit *Tsupplierscreen::edit(const QString &field) const
{
    for (DbEdit *e : m_edits)
        if (e->link().fieldName().compare(field, Qt::CaseInsensitive) == 0)
            return e;
    return nullptr;
}

// Focus starts on the supplier name each time the screen is shown.
void Tsupplierscreen::screenShown() { m_edits.front()->setFocus(Qt::OtherFocusReason); }

} // namespace tamsel
