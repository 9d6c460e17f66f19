/*
 * Builds the Purchase Orders entry screen: an order cursor and a lines cursor tied by po_id to
 * pl_po, with bound edits, a lines grid, two navigators and action and print buttons. Guards and
 * post rules installed on both cursors call the purchasing rules before each change, insert or
 * post, and the navigators' before-hooks settle the row again when Post is pressed. Each action
 * first calls postPending and stops when it returns false. It then runs one purchasing rule inside
 * runRule and, when that succeeds, refreshes the cursors and writes the outcome to the info bar.
 * Receiving keeps a receipt key, line and unit count between calls, so a retried receipt reuses
 * its identity.
 */
#include "stores/purchasescrn.h"
#include "admin/RecNoLbl.h"
#include "app/dialogs.h"
#include "app/helpers.h"
#include "app/session.h"
#include "reports/reportcatalogue.h"
#include "reports/screenreports_ui.h"
#include "stores/purchasing.h"
#include "widgets/controlrules.h"
#include "widgets/dbedit.h"
#include "widgets/dbgrid.h"
#include "widgets/dblookupcombo.h"
#include "widgets/dbmemo.h"
#include "widgets/dbnavigator.h"
#include "widgets/fieldlink.h"
#include "widgets/infobar.h"
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamsel {

Tpurchaseorderscreen::Tpurchaseorderscreen(Database &db, QWidget *parent)
    : EntryScreen(QStringLiteral("purchaseorderscreen"), QStringLiteral("Tamsel.  A CMMS for the rest of us."),
                  QSize(820, 640), parent),
      m_db(db)
{
    m_purchorder = std::make_unique<TableCursor>(db, QStringLiteral("purchorder"), QStringLiteral("IndexName"));
    m_poline = std::make_unique<TableCursor>(db, QStringLiteral("poline"), QStringLiteral("po"));
    // The company cursor gets no index name and is handed only to useReports below.
    m_company = std::make_unique<TableCursor>(db, QStringLiteral("company"), QString());
    m_purchorder->open();
    m_poline->open();
    m_company->open();
    // The lines cursor follows the order in hand: its rows are those whose pl_po equals the
    // order's po_id.
    m_poline->setMaster(m_purchorder.get(), QStringLiteral("po_id"), QStringLiteral("pl_po"));
    setClosePosts({m_purchorder.get(), m_poline.get()});
    useReports(db, {m_purchorder.get(), m_poline.get(), m_company.get()});

    // The rules on the rows: the rights, lines only while the order is written, each row checked.
    TableCursor *po = m_purchorder.get();
    TableCursor *lines = m_poline.get();
    // Changing an order needs only the rights; the post rule fills the defaults of a new row and
    // refuses a blank supplier before posting.
    setChangeGuard(po, [this] { requirePurchaseRights(m_db); });
    setPostRule(po, [po] {
        settlePoRow(*po, session().CurrentUserName);
        po->post();
    });
    setInsertGuard(lines, [this] {
        requirePurchaseRights(m_db);
        // A line's pl_po needs a stored po_id, so an empty order cursor or an order still being
        // inserted cannot take lines yet.
        if (m_purchorder->isEmpty() || m_purchorder->state() == TableCursor::State::Insert)
            throw PurchaseError(QStringLiteral("Post the purchase order before adding its lines."));
        // Checked against the stored order row, so an issued or cancelled order refuses new lines.
        requireLinesEditable(m_db, poInHand());
    });
    setChangeGuard(lines, [this] {
        requirePurchaseRights(m_db);
        // While the order itself is unposted there is no stored row to test, so only the rights
        // are checked.
        if (!m_purchorder->isEmpty() && m_purchorder->state() != TableCursor::State::Insert)
            requireLinesEditable(m_db, poInHand());
    });
    setPostRule(lines, [lines] {
        // settlePoLine upper-cases the part number, checks it and the units, and fills a blank
        // description, price or received count before the post.
        settlePoLine(*lines);
        lines->post();
    });

    QVBoxLayout *body = makeFrame(QStringLiteral("Purchase Orders."), {8, 6, 8, 6}, 4, QStringLiteral("infobar"));

    auto *fields = new QGridLayout;
    // Each call puts a right-aligned label in column col and its control in col + 1, so one grid
    // row holds two label and control pairs.
    auto addField = [&](int row, int col, const QString &label, QWidget *control) {
        auto *l = new QLabel(label, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setBuddy(control);
        fields->addWidget(l, row, col);
        fields->addWidget(control, row, col + 1);
    };
    // These fields are set by the rules (number, dates, status, writer), so they are shown but
    // cannot be typed.
    auto readOnlyEdit = [&](const QString &field, const QString &name) {
        auto *e = new DbEdit(po, field, this);
        e->setObjectName(name);
        e->setReadOnly(true);
        return e;
    };
    addField(0, 0, QStringLiteral("Purchase Order # : "), readOnlyEdit(QStringLiteral("po_id"), QStringLiteral("poNumberEdit")));
    m_supplier = new DbLookupCombo(this);
    m_supplier->setObjectName(QStringLiteral("supplierCombo"));
    m_supplier->bind(po, QStringLiteral("po_sup"));
    m_supplier->setListSource(db, QStringLiteral("supplier"), QStringLiteral("indexname"), QStringLiteral("sup_name"));
    m_supplier->setHelpText(QStringLiteral("Select from the Pick-List the Supplier this order goes to."));
    addField(0, 2, QStringLiteral("Supplier : "), m_supplier);
    addField(1, 0, QStringLiteral("Written : "), readOnlyEdit(QStringLiteral("po_date"), QStringLiteral("writtenEdit")));
    addField(1, 2, QStringLiteral("Issued : "), readOnlyEdit(QStringLiteral("po_issued"), QStringLiteral("issuedEdit")));
    addField(2, 0, QStringLiteral("Status : "), readOnlyEdit(QStringLiteral("po_status"), QStringLiteral("statusEdit")));
    addField(2, 2, QStringLiteral("Written by : "), readOnlyEdit(QStringLiteral("po_user"), QStringLiteral("userEdit")));
    auto *notes = new DbMemo(po, QStringLiteral("po_notes"), this);
    notes->setObjectName(QStringLiteral("notesMemo"));
    notes->setFixedHeight(48);
    setHelpText(notes, QStringLiteral("Enter any notes for the Supplier about this order."));
    fields->addWidget(new QLabel(QStringLiteral("Notes : "), this), 3, 0, Qt::AlignRight | Qt::AlignTop);
    // The notes span columns 1 to 3 of row 3, under both pairs of fields.
    fields->addWidget(notes, 3, 1, 1, 3);
    body->addLayout(fields);

    auto *navRow = new QHBoxLayout;
    navRow->addWidget(TRecNoLabel::framed(po, this));
    m_nav = new DbNavigator(po, this);
    m_nav->setObjectName(QStringLiteral("poNavigator"));
    // Deleting is refused for an issued or cancelled order and for one that still has lines.
    m_nav->setDeleteGuard([this] { checkPoDeletable(m_db, poInHand()); });
    m_nav->setBeforeHook([this](DbNavigator::Button b) {
        // Settling before the navigator posts fills the defaults and checks the supplier; in
        // Browse there is nothing pending to settle.
        if (b == DbNavigator::Post && m_purchorder->state() != TableCursor::State::Browse)
            settlePoRow(*m_purchorder, session().CurrentUserName);
    });
    hookNavigator(m_nav, m_supplier);
    navRow->addWidget(m_nav);
    navRow->addStretch();
    body->addLayout(navRow);

    body->addWidget(new QLabel(QStringLiteral("Lines : "), this));
    m_grid = new DbGrid(this);
    m_grid->setObjectName(QStringLiteral("linesGrid"));
    m_grid->bind(lines);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    m_grid->setColumns({{QStringLiteral("pl_item"), QStringLiteral("Part #"), 120, false},
                        {QStringLiteral("pl_desc"), QStringLiteral("Short Desc."), 250, true},
                        {QStringLiteral("pl_units"), QStringLiteral("Units"), 70, false, right},
                        {QStringLiteral("pl_price"), QStringLiteral("Unit Price"), 90, false, right, 2},
                        {QStringLiteral("pl_expected"), QStringLiteral("Expected"), 100, false},
                        {QStringLiteral("pl_received"), QStringLiteral("Received"), 80, true, right}});
    m_grid->setHelpText(QStringLiteral("Type the lines of the order: the part number, the units, the price and the "
                                       "day expected.  An issued order's lines are fixed."));
    body->addWidget(m_grid, 1);

    auto *linesRow = new QHBoxLayout;
    linesRow->addWidget(TRecNoLabel::framed(lines, this));
    m_linesNav = new DbNavigator(lines, this);
    m_linesNav->setObjectName(QStringLiteral("linesNavigator"));
    m_linesNav->setDeleteGuard([this] {
        requirePurchaseRights(m_db);
        requireLinesEditable(m_db, poInHand());
    });
    m_linesNav->setBeforeHook([this](DbNavigator::Button b) {
        // The lines navigator's Post settles the line the same way as the cursor's post rule, so a
        // bad part number is refused before the post.
        if (b == DbNavigator::Post && m_poline->state() != TableCursor::State::Browse)
            settlePoLine(*m_poline);
    });
    hookNavigator(m_linesNav, m_grid);
    linesRow->addWidget(m_linesNav);
    linesRow->addStretch();
    body->addLayout(linesRow);

    auto button = [this](const QString &caption, const QString &name, const QString &help) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        // With autoDefault off, none of these buttons takes the default-button role when another
        // button is pressed.
        b->setAutoDefault(false);
        setHelpText(b, help);
        return b;
    };
    m_issue = button(QStringLiteral("&Issue"), QStringLiteral("issueButton"),
                     QStringLiteral("Issue this order to the Supplier: its units go on order."));
    m_receive = button(QStringLiteral("&Receive ..."), QStringLiteral("receiveButton"),
                       QStringLiteral("Receive units of the line in hand into stock."));
    m_cancel = button(QStringLiteral("Ca&ncel Order"), QStringLiteral("cancelButton"),
                      QStringLiteral("Cancel this order: what is still to come comes off order."));
    m_reorder = button(QStringLiteral("Order from Re&order List"), QStringLiteral("reorderButton"),
                       QStringLiteral("Make and issue one order per Supplier for the items below their reorder point."));
    auto *actions = new QHBoxLayout;
    for (QPushButton *b : {m_issue, m_receive, m_cancel, m_reorder})
        actions->addWidget(b);
    body->addLayout(actions);

    struct PrintButton {
        const char *caption, *name, *report;
    };
    // Each entry pairs a caption and object name with the catalogue name of the report it runs.
    const PrintButton prints[] = {{"Print PO &Sheet", "sheetButton", "po-sheet"},
                                  {"Items To Reorder", "reorderListButton", "items-to-reorder"},
                                  {"Open PO's by Supplier", "openPosButton", "open-pos-by-supplier"},
                                  {"Receipts Between Dates", "receiptsButton", "receipts-between-dates"}};
    auto *printRow = new QHBoxLayout;
    for (const PrintButton &p : prints) {
        QPushButton *b = button(QString::fromUtf8(p.caption), QString::fromUtf8(p.name),
                                QStringLiteral("Print, preview or save the report."));
        // The report name is copied into the lambda by value, because the array and the loop
        // variable end with the constructor.
        const QString report = QString::fromUtf8(p.report);
        connect(b, &QPushButton::clicked, this, [this, report] { print(report); });
        printRow->addWidget(b);
    }
    printRow->addStretch();
    printRow->addWidget(makeCloseButton());
    body->addLayout(printRow);

    connect(m_issue, &QPushButton::clicked, this, [this] { issue(); });
    connect(m_receive, &QPushButton::clicked, this, [this] { receive(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { cancelOrder(); });
    connect(m_reorder, &QPushButton::clicked, this, [this] { orderFromReorderList(); });
}

Tpurchaseorderscreen::~Tpurchaseorderscreen() = default;

// Refreshing on show brings in orders and lines changed elsewhere since the screen was last open.
void Tpurchaseorderscreen::screenShown() { refreshAll(); }

// The number of the order row the cursor is on, which the rules below act on.
qint64 Tpurchaseorderscreen::poInHand() const { return m_purchorder->field("po_id").asInteger(); }

void Tpurchaseorderscreen::refreshAll()
{
    for (TableCursor *c : {m_purchorder.get(), m_poline.get()})
        if (c->state() == TableCursor::State::Browse)
            c->refresh();
}

void Tpurchaseorderscreen::issue()
{
    if (!postPending() || m_purchorder->isEmpty())
        return;
    // The number is kept before the rule runs, so the message names the order issued even after
    // the refresh.
    const qint64 po = poInHand();
    if (runRule([&] { issuePurchaseOrder(m_db, po); })) {
        refreshAll();
        infoBar()->setText(QStringLiteral("Purchase order %1 was issued.").arg(po));
    }
}

void Tpurchaseorderscreen::cancelOrder()
{
    if (!postPending() || m_purchorder->isEmpty())
        return;
    const qint64 po = poInHand();
    // Cancelling takes the outstanding units off order, so it is confirmed first.
    if (!dialogs().confirm(QStringLiteral("Cancel purchase order %1?").arg(po)))
        return;
    if (runRule([&] { cancelPurchaseOrder(m_db, po); })) {
        refreshAll();
        infoBar()->setText(QStringLiteral("Purchase order %1 was cancelled.").arg(po));
    }
}

void Tpurchaseorderscreen::orderFromReorderList()
{
    if (!postPending())
        return;
    ReorderRun run;
    // An empty supplier asks for every supplier's items below their reorder point.
    if (!runRule([&] { run = orderFromReorder(m_db, QString(), session().CurrentUserName); }))
        return;
    refreshAll();
    QStringList made;
    for (const OrderedPo &o : run.orders)
        made << QStringLiteral("PO %1 %2").arg(o.po).arg(o.supplier);
    QString text = made.isEmpty() ? QStringLiteral("Nothing to order.")
                                  : QStringLiteral("Issued: %1.").arg(made.join(QStringLiteral(", ")));
    // Items without a supplier are not ordered; their numbers are added to the message.
    if (!run.withoutSupplier.isEmpty())
        text += QStringLiteral("  Not ordered, no supplier: %1.").arg(run.withoutSupplier.join(QStringLiteral(", ")));
    infoBar()->setText(text);
    if (!run.orders.empty())
        m_purchorder->gotoRowId(run.orders.back().po);
}

void Tpurchaseorderscreen::receive()
{
    if (!postPending() || m_poline->isEmpty())
        return;
    const qint64 po = poInHand();
    const qint64 line = m_poline->rowId();
    const QString item = m_poline->field("pl_item").asString().trimmed();
    // The units still to come are offered as the answer: 10 ordered and 4 received offers 6, and
    // 12 received against 10 offers 0 rather than -2.
    const qint64 toCome = std::max<qint64>(0, m_poline->field("pl_units").asInteger() -
                                                  m_poline->field("pl_received").asInteger());
    const std::optional<QString> answer =
        dialogs().input(QStringLiteral("Receive"), QStringLiteral("Units of %1 received : ").arg(item),
                        QString::number(toCome));
    if (!answer)
        return;
    bool ok = false;
    const qint64 units = answer->trimmed().toLongLong(&ok);
    // Text that is not a whole number, 0 and negative counts are refused before any rule runs.
    if (!ok || units <= 0) {
        dialogs().error(QStringLiteral("The units received must be a whole number above 0."));
        return;
    }
    // The same receipt tried again after a failure keeps its identity, so it is never counted twice.
    if (m_receiptKey.isEmpty() || m_receiptLine != line || m_receiptUnits != units) {
        // A new key is made when there is none or the line or units differ, because receiveUnits
        // refuses a known key recorded with another line or unit count.
        m_receiptKey = newReceiptKey();
        m_receiptLine = line;
        m_receiptUnits = units;
    }
    ReceiptRequest request{.po = po, .item = item, .line = line, .units = units, .key = m_receiptKey,
                           .allowOver = false, .user = session().CurrentUserName};
    ReceiptResult done;
    bool asked = false;
    // When more than the outstanding units are asked for, receiveUnits throws OverReceiptError;
    // the user may then confirm, and the call is made again with allowOver.
    const bool received = runRule([&] {
        try {
            done = receiveUnits(m_db, request);
        } catch (const OverReceiptError &e) {
            asked = true;
            if (!dialogs().confirm(e.text() + QStringLiteral("  Receive all %1?").arg(units)))
                return;
            request.allowOver = true;
            done = receiveUnits(m_db, request);
        }
    });
    // Declining the over-receipt returns from the lambda without throwing, so runRule reports
    // success; asked with allowOver still false tells that case apart and stops.
    if (!received || (asked && !request.allowOver))
        return;
    // The key is cleared only after a receipt went through, so the next receipt gets a fresh
    // identity and a failed one is retried under the same key.
    m_receiptKey.clear();
    refreshAll();
    // For 5 units of P1 bringing the line to 8 of 10, with 25 in stock afterwards, it reads "5
    // units of P1 received: 8 of 10 in all; on hand 25."
    infoBar()->setText(QStringLiteral("%1 units of %2 received: %3 of %4 in all; on hand %5.")
                           .arg(units)
                           .arg(item)
                           .arg(done.received)
                           .arg(done.ordered)
                           .arg(done.onHand));
}

void Tpurchaseorderscreen::print(const QString &report)
{
    if (!postPending())
        return;
    // Every report but Receipts Between Dates runs at once with no questions.
    if (report != QLatin1String("receipts-between-dates")) {
        screenReports()->run(report);
        return;
    }
    // The two days, typed in the date style.
    reports::ReportRequest request = reports::ReportRequest::startedBy(QStringLiteral("Receipts Between Dates"));
    reports::ParamValues params = reports::ParamValues::fromSession();
    // The loop runs over the two keys by address; the address also picks the prompt, starting date
    // first.
    for (QString *key : {&params.fromKey, &params.toKey}) {
        const std::optional<QString> day =
            dialogs().input(QStringLiteral("Receipts Between Dates"),
                            key == &params.fromKey ? QStringLiteral("Starting Date : ") : QStringLiteral("Ending Date : "),
                            TodayText());
        if (!day)
            return;
        *key = DateKey(day->trimmed());
        if (!QDate::fromString(*key, QStringLiteral("yyyyMMdd")).isValid()) {
            dialogs().error(QStringLiteral("Blank Date!.  Please select a Date"));
            return;
        }
    }
    request.params = params;
    screenReports()->run(report, request);
}

} // namespace tamsel
