// The report windows on the offscreen platform: output options, status, preview.
#include <gtest/gtest.h>
#include <QTest>
#include <QPushButton>

#include "app/dialogs.h"
#include "app/helpers.h"
#include "app/session.h"
#include "reports/outputoptions_ui.h"
#include "reports/reportlayouts.h"
#include "reports/reportpreview_ui.h"
#include "reports/reportstatus_ui.h"
#include "reports/screenreports_ui.h"
#include "testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

using namespace tamsel;
using namespace tamsel::reports;

namespace {

// Builds a one-column department list whose body runs again each time a document is built; when
// bodies is given, each run adds one to it, so tests can count how often pages were actually
// produced. With these fonts and margins the tests expect 100 rows to fill 3 pages.
Report listOf(int rows, int *bodies = nullptr)
{
    Report r;
    r.title = QStringLiteral("Department Listing");
    r.companyName = QStringLiteral("Acme Plant");
    // The lambda keeps a copy of the bodies pointer, so the int it points at must outlive every
    // build of this report; each caller keeps it on its own stack for the whole test.
    r.body = [rows, bodies](PageEngine &e) {
        if (bodies)
            ++*bodies;
        QVector<ListRow> list;
        for (int i = 1; i <= rows; ++i)
            list.append(ListRow{{QStringLiteral("Dept %1").arg(i)}, false});
        ListLayout layout;
        layout.columns = {Column{QStringLiteral("Departments"), 4.0, Justify::Left, 2.1}};
        printListBody(e, layout, rowsFrom(list));
    };
    return r;
}

// Runs fn on the next modal window of that kind as soon as it is up (checked every 10 ms, for
// at most 5 seconds; a window that never comes fails the test).
template <typename Window>
void whenModal(std::function<void(Window *)> fn, int triesLeft = 500)
{
    // The timer fires only inside a running event loop, such as the loop of the modal window under
    // test. So whenModal must be called before the call that opens the window, never after it.
    QTimer::singleShot(10, [fn, triesLeft] {
        // qobject_cast yields null when the top modal window is of another kind, so polling goes
        // on until the wanted one is up and shown.
        Window *w = qobject_cast<Window *>(QApplication::activeModalWidget());
        if (w && w->isVisible()) {
            // Each caller's fn accepts, rejects or closes the window; otherwise the modal call
            // being tested would not return.
            fn(w);
            return;
        }
        if (triesLeft <= 0) {
            ADD_FAILURE() << "no modal window came up";
            // Ends the event loop with a failure code so the modal call unblocks instead of
            // hanging the run.
            QApplication::exit(1);
            return;
        }
        // Each retry schedules a fresh single shot with one try fewer; 500 tries at 10 ms each
        // give the 5-second limit.
        whenModal<Window>(fn, triesLeft - 1);
    });
}

} // namespace

TEST(OutputOptionsDialog, ShowsThePresetAndReturnsWhatIsChosen)
{
    // Pairs each destination with a pointer to the radio button that should show it, so one loop
    // can check all three presets.
    struct Case {
        Destination destination;
        QRadioButton *OutputOptionsDialog::*button;
    };
    for (const Case &c : {Case{Destination::Preview, &OutputOptionsDialog::previewButton},
                          Case{Destination::Printer, &OutputOptionsDialog::printerButton},
                          Case{Destination::File, &OutputOptionsDialog::fileButton}}) {
        OutputOptions preset;
        preset.destination = c.destination;
        // Every preset carries a file name, so in the File case the name field is not empty.
        preset.fileName = QStringLiteral("/tmp/x.pdf");
        OutputOptionsDialog dialog(preset);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Tamsel Output Options"));
        // Dereferences the member pointer on this dialog to get the button chosen by the case.
        EXPECT_TRUE((dialog.*c.button)->isChecked());
        EXPECT_EQ(dialog.options().destination, c.destination);
        // Copies can be changed only for the printer and a file name only for a file, so these two
        // flags must track the chosen destination.
        EXPECT_EQ(dialog.copiesSpin->isEnabled(), c.destination == Destination::Printer);
        EXPECT_EQ(dialog.fileNameEdit->isEnabled(), c.destination == Destination::File);
        EXPECT_TRUE(dialog.allPagesButton->isChecked());
    }

    OutputOptionsDialog dialog(OutputOptions{});
    dialog.printerButton->setChecked(true);
    dialog.copiesSpin->setValue(3);
    dialog.collateBox->setChecked(false);
    dialog.duplexBox->setChecked(true);
    dialog.pageRangeButton->setChecked(true);
    dialog.fromPageSpin->setValue(2);
    dialog.toPageSpin->setValue(4);
    // options() reads the widgets as they stand now, not the preset given to the constructor.
    const OutputOptions o = dialog.options();
    EXPECT_EQ(o.destination, Destination::Printer);
    EXPECT_EQ(o.copies, 3);
    EXPECT_FALSE(o.collate);
    EXPECT_TRUE(o.duplex);
    EXPECT_EQ(o.fromPage, 2);
    EXPECT_EQ(o.toPage, 4);

    // A file without a name cannot be accepted.
    dialog.fileButton->setChecked(true);
    dialog.fileNameEdit->clear();
    EXPECT_FALSE(dialog.buttons->button(QDialogButtonBox::Ok)->isEnabled());
    dialog.fileNameEdit->setText(QStringLiteral("out.txt"));
    // Index 1 of the format combo is the text format, as the check on fileFormat below confirms.
    dialog.fileFormatCombo->setCurrentIndex(1);
    EXPECT_TRUE(dialog.buttons->button(QDialogButtonBox::Ok)->isEnabled());
    EXPECT_EQ(dialog.options().fileFormat, FileFormat::Text);
    EXPECT_EQ(dialog.options().fileName, QStringLiteral("out.txt"));
}

TEST(ReportPreviewWindow, OpensMaximisedAtFullSizeAndPagesThrough)
{
    const ReportDocument doc = buildDocument(listOf(100));
    // The string passed here is not the window title; the title check below expects a fixed text.
    ReportPreviewWindow window(doc, QStringLiteral("Tamsel  Report"));
    window.openMaximised();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tamsel Report Preview"));
    EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(window.zoom(), 1.0);
    EXPECT_EQ(window.zoomLabel->text(), QStringLiteral("100%"));
    EXPECT_EQ(window.pageCount(), 3);
    EXPECT_EQ(window.pageCountLabel->text(), QStringLiteral("of 3"));
    EXPECT_EQ(window.currentPage(), 1);
    // Prior is disabled on the first page, and per the check below Next is disabled on the last,
    // so paging stops at both ends.
    EXPECT_FALSE(window.priorButton->isEnabled());
    ASSERT_NE(window.topRuler, nullptr);
    ASSERT_NE(window.leftRuler, nullptr);

    window.nextButton->click();
    EXPECT_EQ(window.currentPage(), 2);
    EXPECT_EQ(window.pageSpin->value(), 2);
    window.lastButton->click();
    EXPECT_EQ(window.currentPage(), 3);
    EXPECT_FALSE(window.nextButton->isEnabled());
    // Clicking Next on the last page leaves the current page where it was.
    window.nextButton->click();
    EXPECT_EQ(window.currentPage(), 3);
    window.pageSpin->setValue(2);
    EXPECT_EQ(window.currentPage(), 2);
    window.firstButton->click();
    EXPECT_EQ(window.currentPage(), 1);

    // A new page opens at its top; going nowhere keeps the place scrolled to.
    auto *scroll = window.findChild<QScrollArea *>(QStringLiteral("pageScroll"));
    ASSERT_NE(scroll, nullptr);
    QScrollBar *bar = scroll->verticalScrollBar();
    // Waits until the scroll area has laid out the page and there is room to scroll.
    QTRY_VERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    window.priorButton->click();   // already on the first page
    EXPECT_EQ(bar->value(), bar->maximum());
    window.nextButton->click();
    EXPECT_EQ(bar->value(), bar->minimum());
    // A change through the page spin box also returns the view to the top, not only the buttons.
    bar->setValue(bar->maximum() / 2);
    window.pageSpin->setValue(3);
    EXPECT_EQ(bar->value(), bar->minimum());
    window.firstButton->click();

    // Only the page on show is painted, once per page and zoom; it is a Letter page at 100%.
    const int before = window.renderedPages();
    const QImage image = window.pageImage();
    window.pageImage();
    EXPECT_LE(window.renderedPages() - before, 1);
    // A Letter page is 8.5 by 11 inches times the logical DPI; at 96 DPI that gives 816 by 1056
    // pixels, give or take one.
    EXPECT_NEAR(image.width(), 8.5 * window.logicalDpiX(), 1.0);
    EXPECT_NEAR(image.height(), 11.0 * window.logicalDpiX(), 1.0);
    // Samples every second pixel in both directions, a quarter of the page, and counts those
    // darker than mid grey.
    int dark = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (qGray(image.pixel(x, y)) < 128)
                ++dark;
    EXPECT_GT(dark, 100);   // something was drawn

    // Each zoom click moves 25 points: 100% becomes 125% and then 100% again.
    window.zoomInButton->click();
    EXPECT_EQ(window.zoomLabel->text(), QStringLiteral("125%"));
    window.zoomOutButton->click();
    EXPECT_EQ(window.zoom(), 1.0);
    window.zoomFitButton->click();
    // Fit never enlarges beyond 100%.
    EXPECT_LT(window.zoom(), 1.0 + 1e-9);
}

TEST(ReportPreviewWindow, SavesTheShownDocumentWithoutRunningTheBody)
{
    int bodies = 0;
    // Building the document runs the body once. The saves below must reuse those pages, so the
    // count stays at 1.
    const ReportDocument doc = buildDocument(listOf(100, &bodies));
    ReportPreviewWindow window(doc, QStringLiteral("Tamsel  Report"));
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(window.saveTo(dir.filePath("r.pdf"), FileFormat::Pdf, &error)) << qPrintable(error);
    ASSERT_TRUE(window.saveTo(dir.filePath("r.txt"), FileFormat::Text, &error)) << qPrintable(error);
    QFile pdf(dir.filePath("r.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
    QFile txt(dir.filePath("r.txt"));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    // The text file holds exactly the plain-text rendering of the same document.
    EXPECT_EQ(QString::fromUtf8(txt.readAll()), toPlainText(doc));
    EXPECT_EQ(bodies, 1);
    // A folder that does not exist makes saveTo return false rather than write anywhere.
    EXPECT_FALSE(window.saveTo(QStringLiteral("/nonexistent-folder/r.pdf"), FileFormat::Pdf, &error));
}

TEST(ReportStatusWindow, ShowsThePageBeingWorkedOn)
{
    ReportStatusWindow status;
    EXPECT_EQ(status.windowTitle(), QStringLiteral("Tamsel Report Status"));
    status.started();
    EXPECT_TRUE(status.isVisible());
    status.status(QStringLiteral("Generating page 2"));
    EXPECT_EQ(status.statusText(), QStringLiteral("Generating page 2"));
    EXPECT_FALSE(status.cancelRequested());
    // A click sets the cancel flag and disables the button, so a second click cannot be made.
    QTest::mouseClick(status.cancelButton, Qt::LeftButton);   // stops the work before its next page
    EXPECT_TRUE(status.cancelRequested());
    EXPECT_FALSE(status.cancelButton->isEnabled());
    status.finished();
    EXPECT_FALSE(status.isVisible());
    status.started();   // the next report starts afresh
    EXPECT_FALSE(status.cancelRequested());
    status.finished();
}

TEST(ExecuteReport, CancellingTheOptionsRunsNoBody)
{
    int bodies = 0;
    // Registered before executeReport, whose options dialog is modal and would otherwise block.
    whenModal<OutputOptionsDialog>([](OutputOptionsDialog *d) {
        // With no preset given, the options dialog offers preview.
        EXPECT_TRUE(d->previewButton->isChecked());
        d->reject();
    });
    const RunResult result = executeReport(listOf(5, &bodies));
    EXPECT_EQ(result.outcome, RunOutcome::Cancelled);
    EXPECT_EQ(bodies, 0);
}

TEST(ExecuteReport, PreviewOpensModalMaximisedWithTheBuiltPages)
{
    int bodies = 0;
    bool seen = false;
    whenModal<OutputOptionsDialog>([&seen](OutputOptionsDialog *d) {
        // The inner wait is set up before accept, so it is already polling when the options dialog
        // closes and the preview opens.
        whenModal<ReportPreviewWindow>([&seen](ReportPreviewWindow *w) {
            seen = true;
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Tamsel Report Preview"));
            EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
            EXPECT_EQ(w->pageCount(), 3);
            w->lastButton->click();
            // Closing the preview lets executeReport return Done.
            w->closeButton->click();
        });
        d->accept();
    });
    const RunResult result = executeReport(listOf(100, &bodies));
    EXPECT_TRUE(seen);
    EXPECT_EQ(result.outcome, RunOutcome::Done);
    EXPECT_EQ(result.pages, 3);
    // The pages shown in the preview come from a single run of the body.
    EXPECT_EQ(bodies, 1);
}

TEST(ExecuteReport, FileDestinationWritesTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("list.txt");
    whenModal<OutputOptionsDialog>([path](OutputOptionsDialog *d) {
        d->fileButton->setChecked(true);
        d->fileNameEdit->setText(path);
        d->fileFormatCombo->setCurrentIndex(1);
        d->accept();
    });
    const RunResult result = executeReport(listOf(3));
    EXPECT_EQ(result.outcome, RunOutcome::Done);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The text output ends with a count of the 3 rows written.
    EXPECT_TRUE(f.readAll().contains("Records Processed : 3"));
}

TEST(ScreenReportsRun, ASuppliedBodyWritesOnlyOnceTheOutputIsChosenAndItsFailureIsReported)
{
    // A screen runs a catalogue report with a body and the rows it writes (the PM issue run):
    // cancelled at the output options, nothing is written; chosen, the rows are written, the
    // body fails halfway down its sheet, and the error box says why; no file claims the run.
    ScriptedDialogs dlg;
    // Message boxes go to the scripted recorder. Only EXPECT checks follow, so the reset at the
    // end is always reached.
    setDialogs(&dlg);
    test::TempDb t;
    ScreenReports reports(*t.db, nullptr, {});
    QTemporaryDir dir;
    const QString path = dir.filePath("sheets.txt");
    QStringList steps;
    ReportRequest request;
    // Both callbacks append to steps, which records which ones ran and in what order.
    request.write = [&steps](ReportTables &, const ParamValues &) { steps << QStringLiteral("write"); };
    request.body = [&steps](PageEngine &e, ReportTables &, const ParamValues &) {
        steps << QStringLiteral("body");
        e.PrintLeft(QStringLiteral("half a sheet"), 1.0);
        e.CrLf();
        // Throws after some output is already on the page, to check what happens when the body
        // fails partway.
        throw TamselError(QStringLiteral("The PM could not be issued."));
    };

    whenModal<OutputOptionsDialog>([](OutputOptionsDialog *d) { d->reject(); });
    reports.run(QStringLiteral("alarms-by-date"), request);
    // Rejecting the options runs neither the write step nor the body, and shows no message.
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_TRUE(dlg.shown.empty());

    whenModal<OutputOptionsDialog>([path](OutputOptionsDialog *d) {
        d->fileButton->setChecked(true);
        d->fileNameEdit->setText(path);
        d->fileFormatCombo->setCurrentIndex(1);
        d->accept();
    });
    reports.run(QStringLiteral("alarms-by-date"), request);
    // The rows are written before the body prints them.
    EXPECT_EQ(steps, (QStringList{"write", "body"}));
    EXPECT_EQ(dlg.texts(QStringLiteral("error")), QStringList{"The PM could not be issued."});
    // After the body fails, no output file is left in the folder, not even a partial one.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    setDialogs(nullptr);
}
