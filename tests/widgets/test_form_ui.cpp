// Every control on one small entry form, bound to one table, the way a screen uses them.
// With TAMSEL_WIDGETS_SHOT set to a file name the form is saved there as a picture.
#include <gtest/gtest.h>
#include "widgetfixture.h"
#include "admin/RecNoLbl.h"
#include "widgets/dbcheckbox.h"
#include "widgets/dbdateedit.h"
#include "widgets/dbedit.h"
#include "widgets/dbgrid.h"
#include "widgets/dbimage.h"
#include "widgets/dblookupcombo.h"
#include "widgets/dbmemo.h"
#include "widgets/dbnavigator.h"
#include "widgets/infobar.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace tamsel;
using tamsel::test::WidgetFixture;

TEST(EntryForm, AllControlsOnOneTable)
{
    WidgetFixture f;
    // The three locations fill the lookup combo's list; every equipment row below points at "PIT
    // SHOP", which the combo must then show.
    f.addRows("location", "location", {"DEBARKING", "PIT SHOP", "WAREHOUSE"});
    TableCursor eq(*f.t.db, "equipment", "IndexName");
    eq.open();
    // Three equipment rows with the same location, date and two-line note, so the grid, label and
    // navigator have more than one row to move over.
    for (const auto &[code, desc] : std::vector<std::pair<QString, QString>>{
             {"DEB-IF-001", "DEBARKER INFEED CONVEYOR #1"}, {"MCC-DRD-M7821", "DRUM DRIVE MOTOR"},
             {"PMP-003", "PIT SUMP PUMP"}}) {
        eq.insert();
        eq.field("equipcode").setAsString(code);
        eq.field("description").setAsString(desc);
        eq.field("location").setAsString("PIT SHOP");
        eq.field("comdate").setAsString("03/14/2021");
        eq.field("notes").setAsString("CHECK BELTS WEEKLY\nGREASE BEARINGS");
        eq.post();
    }
    // The form opens on the first row, which the record label later reports as "Record 1 of 3".
    eq.first();
    // A 120 by 80 picture with a dark blue rectangle is saved as a file, and its path is queued as
    // the scripted dialogs' file answer, so the later loadPicture call gets that file without a
    // real prompt.
    QImage pic(120, 80, QImage::Format_RGB32);
    pic.fill(QColor(192, 220, 192));
    QPainter(&pic).fillRect(30, 20, 60, 40, Qt::darkBlue);
    pic.save(f.t.file("pump.png"));
    f.dlg.fileAnswers.push_back(f.t.file("pump.png"));

    auto *outer = new QVBoxLayout(&f.window);
    auto *title = new QLabel("Equipment Information");
    outer->addWidget(title);
    auto *middle = new QHBoxLayout;
    auto *form = new QFormLayout;
    auto *code = new DbEdit(&eq, "equipcode");
    code->setCapitals(true);
    code->setHelpText("Enter a code for this piece of Equipment.  IE: Debarker Infeed  = DEB-IF-001  or the MCC # = MCC-DRD-M7821.");
    auto *desc = new DbEdit(&eq, "description");
    desc->setCapitals(true);
    auto *loc = new DbLookupCombo;
    loc->bind(&eq, "location");
    loc->setListSource(*f.t.db, "location", "IndexName", "location");
    auto *comdate = new DbDateEdit(&eq, "comdate");
    auto *phone = new DbMaskEdit(&eq, "serial");   // any text field will do for the picture
    auto *used = new DbCheckBox(&eq, "warranty", "Under warranty");
    auto *notes = new DbMemo(&eq, "notes");
    notes->setCapitals(true);
    notes->setMaximumHeight(70);
    form->addRow("Equipment Code : ", code);
    form->addRow("Equipment Description : ", desc);
    form->addRow("Equipment Location : ", loc);
    form->addRow("Commision Date : ", comdate);
    form->addRow("Telephone : ", phone);
    form->addRow("", used);
    form->addRow("Notes : ", notes);
    middle->addLayout(form, 1);
    auto *image = new DbImage(&eq, "eqippic");
    image->setFixedSize(140, 100);
    middle->addWidget(image, 0, Qt::AlignTop);
    outer->addLayout(middle);
    auto *grid = new DbGrid;
    grid->bind(&eq);
    // The grid is bound to the same cursor as the edits, so its current row follows the navigator.
    grid->setColumns({{"equipcode", "Equipment Code ", 150, true}, {"description", "DEscription", 260, true}});
    grid->setMaximumHeight(110);
    outer->addWidget(grid);
    auto *navRow = new QHBoxLayout;
    auto *recNo = new TRecNoLabel;
    recNo->setDataSource(&eq);
    recNo->setAlignment(Qt::AlignCenter);
    recNo->setFixedWidth(220);
    auto *nav = new DbNavigator(&eq);
    navRow->addWidget(recNo);
    navRow->addWidget(nav);
    navRow->addStretch();
    outer->addLayout(navRow);
    auto *bar = new InfoBar;
    outer->addWidget(bar);
    f.window.resize(640, 560);
    // The window must be active for the later focus change to be real; without it the help text
    // would not reach the InfoBar.
    ASSERT_TRUE(f.activate());

    EXPECT_TRUE(image->loadPicture());
    // Post settles the row after the picture is loaded, and Next then Prior come back to the first
    // row, so the checks that follow read the row as stored.
    nav->click(DbNavigator::Post);
    nav->click(DbNavigator::Next);
    nav->click(DbNavigator::Prior);
    EXPECT_EQ(recNo->text(), "Record 1 of 3 Total Records");
    EXPECT_EQ(loc->currentText(), "PIT SHOP");
    // The date control shows the commission date in the same form it was set in.
    EXPECT_EQ(comdate->lineEdit()->text(), "03/14/2021");
    EXPECT_FALSE(image->image().isNull());
    EXPECT_EQ(grid->currentIndex().row(), 0);
    // Focusing the code edit and letting events run is what puts that edit's help text on the
    // InfoBar.
    code->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(bar->text().startsWith("Enter a code"));
    // No error box may have been shown by any control during the whole run.
    EXPECT_TRUE(f.dlg.texts("error").isEmpty());

    // The picture of the form is saved only when the environment variable names a file.
    const QString shot = qEnvironmentVariable("TAMSEL_WIDGETS_SHOT");
    if (!shot.isEmpty()) {
        EXPECT_TRUE(f.window.grab().save(shot));
    }
}
