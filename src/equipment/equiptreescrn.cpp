/*
 * Shows the equipment outline file as a searchable tree and lets the user rebuild or hand-edit
 * that file. The constructor opens the equipment cursor and a partslist cursor that follows it on
 * equipid, lays out the three buttons, the search box and the tree, and loads the file. Refresh
 * asks one question: Yes writes the outline anew from the database, No opens the file as a
 * document. Either way, once that step succeeds, the tree is loaded again from the file.
 */
#include "equipment/equiptreescrn.h"
#include "app/dialogs.h"
#include "app/helpers.h"
#include "app/settings.h"
#include "equipment/lumoSearchTreeview.h"
#include "equipment/outline.h"
#include "widgets/fieldlink.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamsel {

// A Yes to this question rebuilds the file from the database, so the old outline is replaced.
const QString Tequiptree::RefreshQuestion =
    QStringLiteral("Do you wish to CREATE NEW (This will destroy all current data)");
const QString Tequiptree::ListCompleteText = QStringLiteral("List Complete.");

Tequiptree::Tequiptree(Database &db, QWidget *parent)
    : EntryScreen("equiptree", "Tamsel.  A CMMS for the rest of us.", QSize(615, 747), parent), m_db(db),
      m_listFile(appPaths().equipListFile)
{
    m_equipment = std::make_unique<TableCursor>(db, "equipment", "equipid");
    m_parts = std::make_unique<TableCursor>(db, "partslist", "equipid");
    // A failure to open is reported and the screen is still built; the cursors stay unopened.
    reportErrors([this] {
        m_equipment->open();
        // The master link is set before the parts cursor opens.
        m_parts->setMaster(m_equipment.get(), "equipid", "equipid");
        m_parts->open();
    });

    auto *body = new QVBoxLayout(this);
    body->setContentsMargins(8, 6, 8, 8);
    body->setSpacing(6);
    body->addWidget(makeTitle("Equipment Tree List"));

    auto *buttons = new QHBoxLayout;
    sBitBtn2 = new QPushButton("Refresh Equipment Tree", this);
    sBitBtn2->setObjectName("sBitBtn2");
    sBitBtn3 = new QPushButton("Expand", this);
    sBitBtn3->setObjectName("sBitBtn3");
    sBitBtn4 = new QPushButton("Collapse", this);
    sBitBtn4->setObjectName("sBitBtn4");
    for (QPushButton *b : {sBitBtn2, sBitBtn3, sBitBtn4}) {
        // Keeps Enter typed in the search box from pressing one of these buttons.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    body->addLayout(buttons);

    sEdit1 = new QLineEdit(this);
    sEdit1->setObjectName("sEdit1");
    // A fixed white box with black text, whatever the palette in use.
    QPalette white = sEdit1->palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Text, Qt::black);
    sEdit1->setPalette(white);
    body->addWidget(sEdit1);

    TV = new TLumoSearchTreeview(this);
    TV->setObjectName("TV");
    TLumoSearchTreeview::ItemColours colours;
    colours.selectedLeafBackground = Qt::black;
    colours.selectedLeafText = Qt::red;
    colours.selectedLeafBold = true;
    TV->setItemColours(colours);
    // From here on, each change of the box's text filters the tree.
    TV->setSearchBox(sEdit1);
    body->addWidget(TV, 1);

    auto *closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(makeCloseButton());
    body->addLayout(closeRow);

    connect(sBitBtn2, &QPushButton::clicked, this, [this] { sBitBtn2Click(); });
    // Expand and Collapse act on the view alone and never reread the file.
    connect(sBitBtn3, &QPushButton::clicked, TV, &QTreeView::expandAll);
    connect(sBitBtn4, &QPushButton::clicked, TV, &QTreeView::collapseAll);

    // An unreadable file is reported once per file and message, and the screen still opens.
    TV->LoadFromFileAtStart(m_listFile);
}

Tequiptree::~Tequiptree() = default;

void Tequiptree::loadTree()
{
    // Errors are reported rather than raised, so a bad file leaves the refresh handler running.
    reportErrors([this] { TV->LoadFromFile(m_listFile); });
}

void Tequiptree::sBitBtn2Click()
{
    // A No, or a dialog closed without an answer, opens the file for editing. A failure in either
    // branch returns before the tree is reloaded.
    if (!dialogs().confirmNoDefault(RefreshQuestion)) {
        // The user edits the outline by hand; what is saved later shows after the next refresh.
        if (!reportErrors([this] { OpenDocument(m_listFile); }))
            return;
    } else {
        // The new outline takes the old one's place only once whole: a failure leaves the old one.
        if (!reportErrors([this] { writeEquipmentOutline(m_db, m_listFile); }))
            return;
        // Shown only once the new outline has been written whole.
        dialogs().message(ListCompleteText);
    }
    TV->repaint();
    loadTree();
}

} // namespace tamsel
