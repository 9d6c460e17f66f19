/*
 * The work request entry screen: fields, a navigator, a record counter and a find button, all over
 * one cursor on the workrequest table, with the employee table feeding the requestor pick-list.
 * Entering the equipment field swaps the description memo for a search tree of the equipment
 * outline. Picking a leaf writes its place of work into that field, then checks and posts the row.
 * Rows are checked by checkWorkRequest on three paths before they are stored: the navigator's
 * Post, the cursor's post rule, and the leaf pick.
 */
#include "equipment/workreqscrn.h"
#include "admin/RecNoLbl.h"
#include "app/dialogs.h"
#include "app/helpers.h"
#include "app/settings.h"
#include "equipment/lumoSearchTreeview.h"
#include "equipment/workrequests.h"
#include "widgets/dbcheckbox.h"
#include "widgets/dbdateedit.h"
#include "widgets/controlrules.h"
#include "widgets/dbedit.h"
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
#include <QVBoxLayout>

namespace tamsel {

Tworrequestscreen::Tworrequestscreen(Database &db, QWidget *parent)
    : EntryScreen("worrequestscreen", "Tamsel.  A CMMS for the rest of us.", QSize(602, 606), parent)
{
    m_workrequest = std::make_unique<TableCursor>(db, "workrequest", QString());
    m_company = std::make_unique<TableCursor>(db, "company", QString());
    // The employee cursor is only the list source of the requestor pick-list, which shows its
    // emp_name.
    m_employee = std::make_unique<TableCursor>(db, "employee", "indexname");
    reportErrors([this] {
        m_workrequest->open();
        m_company->open();
        m_employee->open();
    });
    setClosePosts({m_workrequest.get()});
    TableCursor *wr = m_workrequest.get();

    QVBoxLayout *body = makeFrame("Work Request Entry Screen.", {8, 6, 8, 6}, 4, "infobar");

    // Each label is stacked above its field in the body's single column, and is the buddy label of
    // that field.
    auto addLabel = [&](const char *text, QWidget *buddy) {
        auto *label = new QLabel(QString::fromUtf8(text), this);
        label->setBuddy(buddy);
        body->addWidget(label);
        body->addWidget(buddy);
    };

    sDBEdit1 = new DbEdit(wr, "wr_sdesc", this);
    sDBEdit1->setObjectName("sDBEdit1");
    sDBEdit1->setCapitals(true);
    sDBEdit1->setHelpText("Enter a short title for this Work Request.");
    addLabel("Task Title : ", sDBEdit1);

    sDBLookupComboBox1 = new DbLookupCombo(this);
    sDBLookupComboBox1->setObjectName("sDBLookupComboBox1");
    sDBLookupComboBox1->bind(wr, "wr_requestor");
    sDBLookupComboBox1->setListSource(m_employee.get(), "emp_name");
    sDBLookupComboBox1->setHelpText(
        "Select from the Pick-List the name of the Requestor for this Work Request.");
    addLabel("Requestor : ", sDBLookupComboBox1);

    JvDBDateEdit1 = new DbDateEdit(wr, "wr_date", this);
    JvDBDateEdit1->setObjectName("JvDBDateEdit1");
    JvDBDateEdit1->setHelpText("Select from the Calendar Pick List the date this Work Request was generated.");
    JvDBDateEdit1->setMaximumWidth(160);
    addLabel("Date : ", JvDBDateEdit1);

    sDBEdit2 = new DbEdit(wr, "wr_equipcode", this);
    sDBEdit2->setObjectName("sDBEdit2");
    sDBEdit2->setCapitals(true);
    sDBEdit2->setHelpText("Select from the Equipment Tree, the Work Area for this Work Order.");
    // Entering the equipment field opens the tree instead of taking typing, so the value normally
    // comes from a picked leaf.
    setControlRules(sDBEdit2, {.enter = [this] { sDBEdit2Enter(); }});
    addLabel("Equipment : ", sDBEdit2);

    // The description and, hidden until needed, the tree lying over it.
    auto *descLabel = new QLabel("Full Description : ", this);
    body->addWidget(descLabel);
    auto *over = new QGridLayout;
    sDBMemo1 = new DbMemo(wr, "wr_note", this);
    sDBMemo1->setObjectName("sDBMemo1");
    sDBMemo1->setCapitals(true);
    sDBMemo1->setHelpText("Enter up to 32 pages of a full Description of the work required.");
    descLabel->setBuddy(sDBMemo1);
    TV = new TLumoSearchTreeview(this);
    TV->setObjectName("TV");
    TV->hide();
    // The memo and the tree share cell 0,0, so the tree takes the memo's place; the code shows
    // only one of them at a time.
    over->addWidget(sDBMemo1, 0, 0);
    over->addWidget(TV, 0, 0);
    // Stretch 1 gives the description area the height the other rows leave free.
    body->addLayout(over, 1);

    sDBCheckBox1 = new DbCheckBox(wr, "wr_approve", "   Move to Work Order", this);
    sDBCheckBox1->setObjectName("sDBCheckBox1");
    body->addWidget(sDBCheckBox1);

    auto *navRow = new QHBoxLayout;
    sDBNavigator1 = new DbNavigator(wr, this);
    sDBNavigator1->setObjectName("sDBNavigator1");
    hookNavigator(sDBNavigator1, sDBEdit1);
    // Every row is checked by the work-request rule before it is stored, as the web page's are.
    sDBNavigator1->setBeforeHook([wr](DbNavigator::Button b) {
        if (b == DbNavigator::Post && wr->state() != TableCursor::State::Browse)
            checkWorkRequest(*wr);
    });
    // The cursor's post rule repeats the same check, then posts, so a post that does not start
    // from the navigator is checked too.
    setPostRule(wr, [wr] {
        checkWorkRequest(*wr);
        wr->post();
    });
    navRow->addWidget(sDBNavigator1);
    navRow->addStretch();
    recNo = new TRecNoLabel(this);
    recNo->setObjectName("RecNoLabel1");
    recNo->setFixedSize(230, 24);
    recNo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The counter follows the same work-request cursor as the navigator.
    recNo->setDataSource(wr);
    navRow->addWidget(recNo);
    body->addLayout(navRow);

    auto *buttonRow = new QHBoxLayout;
    sBitBtn2 = new QPushButton("&Find a Work Request", this);
    sBitBtn2->setObjectName("sBitBtn2");
    sBitBtn2->setAutoDefault(false);
    buttonRow->addWidget(sBitBtn2);
    buttonRow->addStretch();
    buttonRow->addWidget(makeCloseButton());
    body->addLayout(buttonRow);

    // The info bar in the desktop's background colour, white Tahoma text 16 pixels high.
    QPalette p = infoBar()->palette();
    p.setColor(QPalette::Window, QColor(0x3A, 0x6E, 0xA5));
    infoBar()->setPalette(p);

    TLumoSearchTreeview::ItemColours colours;   // yellow and red for the selected leaf
    TV->setItemColours(colours);
    connect(TV, &TLumoSearchTreeview::OnLeafNodeChecked, this,
            [this](QObject *, QTreeWidgetItem *node) { TVLeafNodeChecked(node); });
    connect(sBitBtn2, &QPushButton::clicked, this, [this] { sBitBtn2Click(); });

    // The tree is loaded only now; a tree rebuilt later shows after the next start.
    TV->LoadFromFileAtStart(appPaths().equipListFile);
}

Tworrequestscreen::~Tworrequestscreen() = default;

// Each time the screen is shown, typing starts in the task title.
void Tworrequestscreen::screenShown() { sDBEdit1->setFocus(Qt::OtherFocusReason); }

void Tworrequestscreen::sDBEdit2Enter()
{
    // The help text stays in the bar while the focus goes on to the tree.
    infoBar()->setText(helpTextOf(sDBEdit2));
    // The memo is hidden first because the tree lies over it in the same cell.
    sDBMemo1->hide();
    TV->show();
    TV->setFocus(Qt::OtherFocusReason);
    // All branches are expanded so that every leaf can be picked without opening its parents.
    TV->expandAll();
}

QString Tworrequestscreen::placeOfWork(const QTreeWidgetItem *node)
{
    // The place of work is built by placeOfWorkText from the leaf's own text and its parent's
    // text.
    return placeOfWorkText(TLumoSearchTreeview::parentText(node), TLumoSearchTreeview::nodeText(node));
}

void Tworrequestscreen::TVLeafNodeChecked(QTreeWidgetItem *node)
{
    // The memo comes back and the tree closes whatever happens below. The text is taken from the
    // node before the tree is hidden.
    sDBMemo1->show();
    const QString text = placeOfWork(node);
    TV->hide();
    TableCursor *wr = m_workrequest.get();
    // The check and post run only when the write into the equipment field's link and the record
    // update both succeed. Otherwise nothing is posted, and focus still returns to the memo.
    if (sDBEdit2->link().write(text) && FieldLink::updateRecord(wr))
        reportErrors([wr] {
            checkWorkRequest(*wr);
            wr->post();
        });
    sDBMemo1->setFocus(Qt::OtherFocusReason);
}

void Tworrequestscreen::reject()
{
    // A reject while the tree is open only closes the tree and goes back to the memo. The screen
    // closes on a reject only when the tree is hidden.
    if (TV->isVisible()) {
        TV->hide();
        sDBMemo1->show();
        sDBMemo1->setFocus(Qt::OtherFocusReason);
        return;
    }
    EntryScreen::reject();
}

// The search runs on the indexname key, matching wr_sdesc.
void Tworrequestscreen::sBitBtn2Click()
{
    // The title in capitals without blanks at either end; nothing (or Cancel) is the first.
    findByKey(m_workrequest.get(), {QStringLiteral("indexname"), QStringLiteral("wr_sdesc"),
                                    QStringLiteral("Find by typing in first 3 characters."),
                                    QStringLiteral("Find which Work Request"), Find::Trim::BothEnds});
}

} // namespace tamsel
