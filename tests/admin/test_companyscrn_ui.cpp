// The company screen over a fresh database: the one row (typed into an empty table it is
// created, and the report header reads the name as it is now), the five-button navigator,
// the logo and the mouse-over texts.
// With TAMSEL_COMPANY_SHOT set to a file name the screen is saved there as a picture.
#include <gtest/gtest.h>
#include "../widgets/widgetfixture.h"
#include "admin/companyscrn.h"
#include "app/session.h"
#include "reports/reportcatalogue.h"
#include "widgets/dbedit.h"
#include "widgets/dbimage.h"
#include "widgets/dbmemo.h"
#include "widgets/dbnavigator.h"
#include "widgets/infobar.h"

#include <QBuffer>
#include <QEnterEvent>
#include <QImage>
#include <QPushButton>
#include <QToolButton>

using namespace tamsel;
using tamsel::test::TempDb;

namespace {

// The company name a report's header prints, built now over tables kept open (as the
// Reports screen keeps its own).
QString headerName(reports::ReportTables &tables)
{
    // Builds the department-listing report only to read its header's companyName; the catalogue
    // has to hold that entry, since it is dereferenced directly.
    const reports::ReportEntry *entry = reports::findReport("department-listing");
    return reports::buildReport(*entry, tables).companyName;
}

// Each test gets its own temporary database, scripted dialogs installed as the dialog sink, and a
// company screen created on first show.
struct CompanyFixture {
    TempDb t;
    ScriptedDialogs dlg;
    std::unique_ptr<Tcompanyscreen> screen;

    CompanyFixture()
    {
        resetSession();
        setDialogs(&dlg);
    }
    ~CompanyFixture()
    {
        // The screen is destroyed while the scripted dialogs are still installed, so anything
        // raised during its destruction goes to dlg.
        screen.reset();
        setDialogs(nullptr);
        resetSession();
    }
    bool show()
    {
        // The screen is created once; a later show() brings back the same screen, as the first
        // test does after closing it.
        if (!screen)
            screen = std::make_unique<Tcompanyscreen>(*t.db);
        screen->show();
        QApplication::setActiveWindow(screen.get());
        return QTest::qWaitForWindowActive(screen.get());
    }
    // Counts through a fresh cursor, so it sees what was posted to the database rather than the
    // screen's pending edits.
    qint64 rows()
    {
        TableCursor c(*t.db, "company");
        c.open();
        return c.recordCount();
    }
    void leaveTo(QWidget *w)
    {
        // Focus moves with TabFocusReason and events are processed, so the previous control's exit
        // handling runs before the next keys are typed.
        w->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
};

} // namespace

TEST(CompanyScreen, TypingIntoAnEmptyTableCreatesTheRowTheHeadersRead)
{
    CompanyFixture f;
    ASSERT_TRUE(f.show());
    Tcompanyscreen &s = *f.screen;
    reports::ReportTables tables(*f.t.db);
    EXPECT_EQ(s.windowTitle(), "Tamsel.  A CMMS for the rest of us.");
    EXPECT_EQ(s.size(), QSize(506, 505));
    EXPECT_EQ(headerName(tables), "") << "no company row: an empty name";

    f.leaveTo(s.nameEdit());
    QTest::keyClicks(s.nameEdit(), "northern pulp");
    // Typing into the first field of an empty table puts the cursor into Insert state.
    EXPECT_EQ(s.company()->state(), TableCursor::State::Insert);
    f.leaveTo(s.addressEdit());
    QTest::keyClicks(s.addressEdit(), "1 mill road");
    f.leaveTo(s.telephoneEdit());
    QTest::keyClicks(s.telephoneEdit(), "5550001234");
    f.leaveTo(s.websiteEdit());
    QTest::keyClicks(s.websiteEdit(), "www.Pulp.example");
    // Closing posts the pending insert. Name and address come back in capitals, the ten telephone
    // digits 5550001234 come back formatted as (555)-000-1234, and the website keeps its case.
    s.closeButton()->click();
    EXPECT_FALSE(s.isVisible());
    EXPECT_TRUE(f.dlg.texts("error").isEmpty()) << f.dlg.last().toStdString();
    EXPECT_EQ(f.rows(), 1);
    TableCursor c(*f.t.db, "company");
    c.open();
    EXPECT_EQ(c.field("company_name").asString(), "NORTHERN PULP");
    EXPECT_EQ(c.field("company_address").asString(), "1 MILL ROAD");
    EXPECT_EQ(c.field("company_telephone").asString(), "(555)-000-1234");
    EXPECT_EQ(c.field("company_website").asString(), "www.Pulp.example");
    // The same ReportTables, open since before the insert, reads the new name, so the header is
    // built from current data.
    EXPECT_EQ(headerName(tables), "NORTHERN PULP");

    // A new name: the next report reads it, and no second row is made.
    ASSERT_TRUE(f.show());
    // selectAll makes the typed text replace the old name instead of adding to it.
    s.nameEdit()->selectAll();
    QTest::keyClicks(s.nameEdit(), "southern paper");
    s.navigator()->click(DbNavigator::Post);
    // Posting on the existing row updates it rather than adding a second one.
    EXPECT_EQ(f.rows(), 1);
    EXPECT_EQ(headerName(tables), "SOUTHERN PAPER");

    // Deleted: the headers print an empty name, never the old one.
    ASSERT_TRUE(s.navigator()->click(DbNavigator::Delete));
    EXPECT_EQ(f.rows(), 0);
    EXPECT_EQ(headerName(tables), "");
    EXPECT_EQ(s.nameEdit()->text(), "");
}

TEST(CompanyScreen, NavigatorOffersNoMovementAndNoInsert)
{
    CompanyFixture f;
    ASSERT_TRUE(f.show());
    DbNavigator *nav = f.screen->navigator();
    // Each navigator button paired with whether it is shown: First, Prior, Next, Last and Insert
    // are hidden; Delete, Edit, Post, Cancel and Refresh are shown.
    const std::vector<std::pair<DbNavigator::Button, bool>> shown = {
        {DbNavigator::First, false}, {DbNavigator::Prior, false}, {DbNavigator::Next, false},
        {DbNavigator::Last, false},  {DbNavigator::Insert, false}, {DbNavigator::Delete, true},
        {DbNavigator::Edit, true},   {DbNavigator::Post, true},    {DbNavigator::Cancel, true},
        {DbNavigator::Refresh, true}};
    for (const auto &[button, visible] : shown)
        EXPECT_EQ(nav->button(button)->isVisible(), visible) << DbNavigator::hint(button).toStdString();
}

TEST(CompanyScreen, LogoIsPostedWithTheEditsInHand)
{
    CompanyFixture f;
    // The company row is added straight through the database, before the screen exists.
    tamsel::test::addRow(*f.t.db, "company", {{"company_name", "NORTHERN PULP"}});
    // Encodes a small image as PNG bytes, which are later compared byte for byte with the stored
    // logo.
    QImage img(12, 8, QImage::Format_RGB32);
    img.fill(Qt::darkBlue);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    QFile logo(f.t.file("logo.png"));
    ASSERT_TRUE(logo.open(QIODevice::WriteOnly));
    logo.write(png);
    logo.close();
    ASSERT_TRUE(f.show());
    Tcompanyscreen &s = *f.screen;
    // Reloads the screen's cursor so it reflects the row written directly to the database.
    s.company()->refresh();

    f.leaveTo(s.websiteEdit());
    QTest::keyClicks(s.websiteEdit(), "pulp.example");
    // The next file dialog answers with the logo's path; the logo button's click takes it.
    f.dlg.fileAnswers.push_back(logo.fileName());
    s.logoButton()->click();
    EXPECT_TRUE(f.dlg.texts("error").isEmpty()) << f.dlg.last().toStdString();
    // Choosing the logo posts it together with the website typed just before, so the cursor is
    // back in Browse and both values are stored.
    EXPECT_EQ(s.company()->state(), TableCursor::State::Browse);
    EXPECT_FALSE(s.logo()->image().isNull());
    TableCursor c(*f.t.db, "company");
    c.open();
    EXPECT_EQ(c.field("company_graphic").asBytes(), png);
    EXPECT_EQ(c.field("company_website").asString(), "pulp.example");
    EXPECT_EQ(f.rows(), 1);
    const QString shot = qEnvironmentVariable("TAMSEL_COMPANY_SHOT");
    if (!shot.isEmpty()) {
        EXPECT_TRUE(s.grab().save(shot));
    }
}

TEST(CompanyScreen, InformationBarOnFocusAndMouseOver)
{
    CompanyFixture f;
    ASSERT_TRUE(f.show());
    Tcompanyscreen &s = *f.screen;
    // Each control's help text as the info bar shows it on focus, compared character for
    // character.
    const std::vector<std::pair<QWidget *, QString>> focus = {
        {s.nameEdit(), "Enter the Company Name.  Up to 50 characters."},
        {s.addressEdit(), "Enter the company Address.  Up to 100 characters."},
        {s.telephoneEdit(), "Enter the Company Phone Number.  IE: 5050001234 will show as (555)-000-1234"},
        {s.websiteEdit(), "Enter theCcompany web Site Address.  up to 50 characters."}};
    for (const auto &[w, text] : focus) {
        f.leaveTo(w);
        EXPECT_EQ(s.infoBar()->text(), text);
    }
    const std::vector<std::pair<QWidget *, QString>> hover = {
        {s.logo(), "Click on the [Select a Graphic] button, to Select a graphic!"},
        {s.logoButton(), "Click this button to select a Company Logo.  BMP or JPG."},
        {s.closeButton(), "Click this button to Exit the company Data Screen and return to the Main Screen."}};
    for (const auto &[w, text] : hover) {
        // A synthetic enter event, with the same point given in widget, window and global
        // coordinates, raises the hover text without moving the real mouse.
        QEnterEvent enter(QPointF(2, 2), w->mapTo(&s, QPointF(2, 2)), w->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(w, &enter);
        EXPECT_EQ(s.infoBar()->text(), text);
    }
    // The ampersand marks the Alt shortcut letter of each button.
    EXPECT_EQ(s.closeButton()->text(), "&Close");
    EXPECT_EQ(s.logoButton()->text(), "&Select a Graphic");
}
