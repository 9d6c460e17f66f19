/*
 * Builds the company entry screen on one cursor over table company. It holds a grid of bound name,
 * address, telephone and web-site fields, the logo image with its picture button, and a navigator
 * beside the close button. Hover help on the logo, its button and the close button goes to the
 * information bar. The picture button calls speed1Click, which hands the cursor and the
 * company_graphic field to choosePicture. Closing goes through closeScreen, which is set to post
 * the company cursor.
 */
#include "admin/companyscrn.h"

#include "admin/screenparts_ui.h"
#include "widgets/dbedit.h"
#include "widgets/dbimage.h"
#include "widgets/dbmemo.h"
#include "widgets/dbnavigator.h"
#include "widgets/formrow.h"
#include "widgets/infobar.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tamsel {

Tcompanyscreen::Tcompanyscreen(Database &db, QWidget *parent)
    : EntryScreen(QStringLiteral("companyscreen"), QStringLiteral("Tamsel.  A CMMS for the rest of us."), QSize(506, 505), parent), m_db(db)
{

    // No index name is given for this cursor, unlike the cursors of the other screens.
    m_company = std::make_unique<TableCursor>(m_db, QStringLiteral("company"), QString());
    m_company->open();
    setClosePosts({m_company.get()});
    TableCursor *c = m_company.get();

    QVBoxLayout *body = makeFrame(QStringLiteral("Company Data"), {10, 8, 10, 8}, 8);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);

    sDBEdit1 = new DbEdit(c, QStringLiteral("company_name"), this);
    sDBEdit1->setObjectName(QStringLiteral("sDBEdit1"));
    sDBEdit1->setCapitals(true);
    sDBEdit1->setHelpText(QStringLiteral("Enter the Company Name.  Up to 50 characters."));
    addFormRow(grid, QStringLiteral("Company Name : "), sDBEdit1);

    sDBRichEdit1 = new DbMemo(c, QStringLiteral("company_address"), this);
    sDBRichEdit1->setObjectName(QStringLiteral("sDBRichEdit1"));
    sDBRichEdit1->setCapitals(true);
    sDBRichEdit1->setFixedHeight(90);
    sDBRichEdit1->setHelpText(QStringLiteral("Enter the company Address.  Up to 100 characters."));
    // The address box is 90 pixels high, so its label is set at the top of the row.
    addFormRow(grid, QStringLiteral("Company Address : "), sDBRichEdit1, {.labelAtTop = true});

    TzEdit1 = new DbMaskEdit(c, QStringLiteral("company_telephone"), this);
    TzEdit1->setObjectName(QStringLiteral("TzEdit1"));
    TzEdit1->setHelpText(
        QStringLiteral("Enter the Company Phone Number.  IE: 5050001234 will show as (555)-000-1234"));
    addFormRow(grid, QStringLiteral("Company Telephone : "), TzEdit1, {.width = 140});

    sDBEdit2 = new DbEdit(c, QStringLiteral("company_website"), this);
    sDBEdit2->setObjectName(QStringLiteral("sDBEdit2"));
    sDBEdit2->setHelpText(QStringLiteral("Enter theCcompany web Site Address.  up to 50 characters."));
    addFormRow(grid, QStringLiteral("Company Web Site : "), sDBEdit2);
    grid->setColumnStretch(1, 1);
    body->addLayout(grid);

    auto *logoRow = new QHBoxLayout;
    companylogo = new DbImage(c, QStringLiteral("company_graphic"), this);
    companylogo->setObjectName(QStringLiteral("companylogo"));
    companylogo->setReadOnly(true);   // the logo is loaded through its button only
    // Without focus the image is skipped by Tab; pictures are meant to arrive through speed1.
    companylogo->setFocusPolicy(Qt::NoFocus);
    companylogo->setFixedSize(220, 150);
    logoRow->addStretch();
    logoRow->addWidget(companylogo);
    speed1 = new QPushButton(QStringLiteral("&Select a Graphic"), this);
    speed1->setObjectName(QStringLiteral("speed1"));
    // The button is not auto-default, so Enter in a field does not press it.
    speed1->setAutoDefault(false);
    speed1->setMinimumWidth(140);
    logoRow->addWidget(speed1, 0, Qt::AlignBottom);
    logoRow->addStretch();
    body->addLayout(logoRow);
    body->addStretch(1);

    auto *navRow = new QHBoxLayout;
    sDBNavigator1 = new DbNavigator(c, this);
    sDBNavigator1->setObjectName(QStringLiteral("sDBNavigator1"));
    sDBNavigator1->setVisibleButtons(
        {DbNavigator::Delete, DbNavigator::Edit, DbNavigator::Post, DbNavigator::Cancel, DbNavigator::Refresh});
    // Stretches on both sides centre the navigator and the close button in the row.
    navRow->addStretch();
    navRow->addWidget(sDBNavigator1);
    navRow->addSpacing(20);
    sBitBtn1 = makeCloseButton();
    navRow->addWidget(sBitBtn1);
    navRow->addStretch();
    body->addLayout(navRow);

    setHoverHelp(companylogo, infoBar(), QStringLiteral("Click on the [Select a Graphic] button, to Select a graphic!"));
    setHoverHelp(speed1, infoBar(), QStringLiteral("Click this button to select a Company Logo.  BMP or JPG."));
    setHoverHelp(sBitBtn1, infoBar(),
                 QStringLiteral("Click this button to Exit the company Data Screen and return to the Main Screen."));

    // The click discards speed1Click's result.
    connect(speed1, &QPushButton::clicked, this, [this] { speed1Click(); });
}

Tcompanyscreen::~Tcompanyscreen() = default;

bool Tcompanyscreen::speed1Click()
{
    return choosePicture(m_company.get(), QStringLiteral("company_graphic"));
}

bool Tcompanyscreen::sBitBtn1Click()
{
    // Refused: the error has been shown; the focus stays where the entry is corrected.
    return closeScreen();
}

} // namespace tamsel
