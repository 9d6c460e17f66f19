/*
 * Builds the stock-adjustment screen: a grid and a scan box bound to the inventory cursor, plus
 * four columns, one per stock figure, each with a read-only field showing the current figure, a
 * spin box for the signed change and an accept button. The spin boxes and buttons start disabled.
 * Picking an item, by a double click or by a scan that moves the cursor to the item's row and then
 * does what a double click does, enables them. An accept hands both cursors, the figure, the
 * amount and the session's user name to adjustStock and shows the confirmation it returns in the
 * info bar.
 */
#include "stores/stockadjustscrn.h"
#include "app/dialogs.h"
#include "app/session.h"
#include "reports/labels.h"
#include "widgets/controlrules.h"
#include "widgets/dbedit.h"
#include "widgets/dbgrid.h"
#include "widgets/fieldlink.h"
#include "widgets/infobar.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

namespace tamsel {

namespace {

// Captions for one figure's column.
struct FigureControls {
    const char *frame, *shown, *amountLabel, *accept, *changeHelp;
};
// Indexed by the StockFigure value cast to an int, so the row order must follow that enum. The
// build loop reads exactly four rows.
const FigureControls Controls[] = {
    {"On Hand", "Current On-Hand Amount ", "Amt to + or -", "Accept New On Hand",
     "Click the [Accept New OnHand] button to update the database."},
    {"On Order", "Current On-Order Amount", "Amt to + or -", "Accept New On Order",
     "Click the [Accept New OnOrder] button to update the database."},
    {"Minimum", "Current Minuimum", "Amt to + or - ", "Accept New Min",
     "Click the [Accept New Min] button to update the database."},
    {"Maximum", "Current Maximum", "Amt to + or - ", "Accept New Max",
     "Click the [Accept New Max] button to update the database."},
};
// Shared by all four spin boxes; the per-figure text from Controls replaces it once an amount
// changes.
const QString EnterHelp = QStringLiteral(
    "Scroll up for a Positive amount (Increase) or scroll down for a Negative amount. (Decrease).");

} // namespace

Tstockadjustscreen::Tstockadjustscreen(Database &db, QWidget *parent)
    : EntryScreen("stockadjustscreen", "Tamsel.  A CMMS for the rest of us.", QSize(604, 516), parent), m_db(db)
{
    m_inventory = std::make_unique<TableCursor>(db, "inventory", QString());
    // Opened alongside inventory because every accept passes it to adjustStock together with the
    // inventory cursor.
    m_exception = std::make_unique<TableCursor>(db, "exception", QString());
    m_inventory->open();
    m_exception->open();
    // Both cursors go to setClosePosts, not only the one the grid shows.
    setClosePosts({m_inventory.get(), m_exception.get()});

    QVBoxLayout *body = makeFrame("Stock Adjustment", {8, 6, 8, 6}, -1, "infobar");
    auto *hint = new QLabel("Double-Click on a record to select it for entry", this);
    hint->setAlignment(Qt::AlignCenter);
    body->addWidget(hint);
    // A scanner types the stock number on the item's label and Enter.
    auto *scanRow = new QHBoxLayout;
    m_scan = new QLineEdit(this);
    m_scan->setObjectName("scanbox");
    m_scan->setMaxLength(100);
    setHelpText(m_scan, "Scan the label of a stores item, or type its stock number and press Enter, to select it.");
    auto *scanLabel = new QLabel("Scan or type a stock number : ", this);
    scanLabel->setBuddy(m_scan);
    scanRow->addWidget(scanLabel);
    scanRow->addWidget(m_scan, 1);
    body->addLayout(scanRow);
    // The box is cleared before the lookup, so it is ready for the next scan even when the number
    // is unknown or an error is reported.
    connect(m_scan, &QLineEdit::returnPressed, this, [this] {
        const QString code = m_scan->text();
        m_scan->clear();
        scanItem(code);
    });

    sDBGrid1 = new DbGrid(this);
    sDBGrid1->setObjectName("sDBGrid1");
    sDBGrid1->bind(m_inventory.get());
    sDBGrid1->setColumns({{"inv_number", "Invent #", 150}, {"inv_short_desc", "Short Description", 360}});
    body->addWidget(sDBGrid1, 1);

    auto *figures = new QHBoxLayout;
    body->addLayout(figures);
    // i is both the index into Controls and the StockFigure value. The field a column shows comes
    // from stockFigureTexts, and its captions come from Controls.
    for (int i = 0; i < 4; ++i) {
        const FigureControls &c = Controls[i];
        const StockFigure f = StockFigure(i);
        auto *frame = new QGroupBox(QString::fromUtf8(c.frame), this);
        auto *v = new QVBoxLayout(frame);
        v->setContentsMargins(4, 4, 4, 4);
        auto *shownLabel = new QLabel(QString::fromUtf8(c.shown), frame);
        shownLabel->setWordWrap(true);
        v->addWidget(shownLabel);
        // Disabled, so a figure changes only through its accept button and adjustStock.
        auto *shown = new DbEdit(m_inventory.get(), stockFigureTexts(f).field, frame);
        shown->setObjectName(QString("sDBEdit%1").arg(i + 1));
        shown->setEnabled(false);
        v->addWidget(shown);
        v->addWidget(new QLabel(QString::fromUtf8(c.amountLabel), frame));
        auto *spin = new QSpinBox(frame);
        spin->setObjectName(QString("sSpinEdit%1").arg(i + 1));
        // Any signed int is allowed. The raw value goes to adjustStock unchecked here.
        spin->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        spin->setValue(0);
        // Stays disabled until an item is picked.
        spin->setEnabled(false);
        setHelpText(spin, EnterHelp);
        v->addWidget(spin);
        auto *button = new QPushButton(QString::fromUtf8(c.accept), frame);
        button->setObjectName(QString("sSpeedButton%1").arg(i + 1));
        button->setEnabled(false);
        button->setAutoDefault(false);
        QFont small = button->font();   // four captions side by side in a narrow window
        small.setPointSizeF(small.pointSizeF() * 0.85);
        button->setFont(small);
        v->addWidget(button);
        figures->addWidget(frame);
        m_current[size_t(i)] = shown;
        m_amounts[size_t(i)] = spin;
        m_accepts[size_t(i)] = button;
        const QString changeHelp = QString::fromUtf8(c.changeHelp);
        // Any change to this amount replaces the info bar text with this figure's accept hint.
        connect(spin, &QSpinBox::valueChanged, this, [this, changeHelp] { infoBar()->setText(changeHelp); });
        // f is captured by value, so each button adjusts its own figure.
        connect(button, &QPushButton::clicked, this, [this, f] { accept(f); });
    }

    auto *closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(makeCloseButton());
    body->addLayout(closeRow);

    connect(sDBGrid1, &QAbstractItemView::doubleClicked, this, [this] { sDBGrid1DblClick(); });
}

Tstockadjustscreen::~Tstockadjustscreen() = default;

void Tstockadjustscreen::sDBGrid1DblClick()
{
    // The figures shown are read again when the item is picked: another screen or another copy
    // may have charged or adjusted it since the list was read.
    if (!m_inventory->isModified())
        m_inventory->refresh();
    for (int i = 0; i < 4; ++i) {
        m_amounts[size_t(i)]->setEnabled(true);
        m_accepts[size_t(i)]->setEnabled(true);
    }
    // Focus goes to the on-hand amount, the first column, which is the usual figure for goods-in.
    m_amounts[0]->setFocus(Qt::OtherFocusReason);
}

void Tstockadjustscreen::scanItem(const QString &stockNumber)
{
    // Blank or all-space input does nothing: no lookup and no message.
    if (stockNumber.trimmed().isEmpty())
        return;
    // Anything the lookup or the cursor move raises is handed to reportErrors rather than escaping
    // the return-key handler.
    reportErrors([&] {
        const std::optional<reports::LabelItem> item =
            reports::findLabelled(m_db, reports::LabelKind::StockItem, stockNumber);
        if (!item) {
            dialogs().message(QStringLiteral("No stores item has the stock number \"%1\".").arg(stockNumber.trimmed()));
            return;
        }
        // If pending edits cannot be posted, the cursor is not moved and nothing is picked.
        if (!postIfEditing(m_inventory.get()))
            return;
        // The label lookup can find a row id that the cursor cannot reach, and that case gets the
        // same message as an unknown number.
        if (!m_inventory->gotoRowId(item->rowId)) {
            dialogs().message(QStringLiteral("No stores item has the stock number \"%1\".").arg(stockNumber.trimmed()));
            return;
        }
        sDBGrid1DblClick();
    });
}

void Tstockadjustscreen::accept(StockFigure figure)
{
    // Also guards direct calls. Until an item is picked the buttons are disabled, so no adjustment
    // is made against whatever row the cursor happens to be on.
    if (!m_accepts[size_t(figure)]->isEnabled())
        return;   // nothing is adjusted before an item was chosen
    QSpinBox *spin = m_amounts[size_t(figure)];
    // Commits text typed but not yet interpreted, so typing -5 and clicking at once adjusts by -5
    // and not by the previous value.
    spin->interpretText();
    reportErrors([&] {
        // The amount is relative. For example, on-hand 10 with amount -3 is handed to adjustStock
        // as -3, and the rule in stockadjust.h applies it.
        const StockAdjustment done =
            adjustStock(*m_inventory, *m_exception, figure, spin->value(), session().CurrentUserName);
        infoBar()->setText(done.confirmation);
    });
}

} // namespace tamsel
