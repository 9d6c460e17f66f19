// A list report's rows to a CSV file from the Reports screen: the output options offer a CSV
// file for a list report only, the name comes through the dialogs interface, and the file
// holds the rows the printed list holds (RFC 4180, UTF-8, the field names first); a CSV over
// the database's own file is refused and the store is left as it was.
#include <gtest/gtest.h>

#include "app/dialogs.h"
#include "app/helpers.h"
#include "app/session.h"
#include "reports/outputoptions_ui.h"
#include "reports/reportscrn.h"
#include "testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace tamsel;
using namespace tamsel::reports;
using tamsel::test::addRow;

namespace {

// Runs fn on the next modal window of that kind as soon as it is up (checked every 10 ms, at
// most 5 s).
template <typename Window>
void whenModal(std::function<void(Window *)> fn, int triesLeft = 500)
{
    QTimer::singleShot(10, [fn, triesLeft] {
        auto *w = qobject_cast<Window *>(QApplication::activeModalWidget());
        if (w && w->isVisible()) {
            fn(w);
            return;
        }
        if (triesLeft <= 0) {
            ADD_FAILURE() << "no modal window came up";
            return;
        }
        whenModal<Window>(fn, triesLeft - 1);
    });
}
void whenOptionsShown(std::function<void(OutputOptionsDialog *)> fn) { whenModal<OutputOptionsDialog>(fn); }

bool offersCsv(const OutputOptionsDialog *d) { return d->fileFormatCombo->findData(int(FileFormat::Csv)) >= 0; }

class ReportCsv : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        setDialogs(&dlg);
        setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 30)); });
        addRow(*t.db, "company", {{"company_name", "ACME PLANT"}});
        for (const char *d : {"PAINT, BODY", "ASSEMBLY \"A\"", "ZÜRICH SHOP"})
            addRow(*t.db, "department", {{"department", QString::fromUtf8(d)}});
        addRow(*t.db, "employee", {{"emp_name", "JOHN SMITH"}, {"emp_department", "PAINT, BODY"}});
        screen = std::make_unique<Treportsscreen>(*t.db);   // the screen's own runner: the real options
        screen->show();
    }
    void TearDown() override
    {
        screen.reset();
        setDialogs(nullptr);
        setClock({});
    }
    void click(const QString &tab, const QString &caption)
    {
        QPushButton *b = screen->button(tab, caption);
        ASSERT_NE(b, nullptr) << qPrintable(caption);
        b->click();   // returns once the output options (and the run) are over
    }
    // Chooses a CSV file named through the dialogs interface (the "..." button) and runs.
    // `refused`: the file cannot be written, and the report status box says so.
    void chooseCsv(const QString &path, bool refused = false)
    {
        dlg.fileAnswers.push_back(path);
        whenOptionsShown([this, refused](OutputOptionsDialog *d) {
            offered = offersCsv(d);
            d->fileButton->setChecked(true);
            d->fileFormatCombo->setCurrentIndex(d->fileFormatCombo->findData(int(FileFormat::Csv)));
            pageRangeLeftOn = d->allPagesButton->isEnabled();
            d->browseButton->click();
            if (refused)
                whenModal<QMessageBox>([this](QMessageBox *box) {
                    refusal = box->text();
                    box->accept();
                });
            d->accept();
        });
    }
    test::TempDb t;
    ScriptedDialogs dlg;
    std::unique_ptr<Treportsscreen> screen;
    bool offered = false;
    bool pageRangeLeftOn = true;
    QString refusal;
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
}

} // namespace

TEST_F(ReportCsv, AListReportsRowsGoToTheFileNamedThroughTheDialogs)
{
    const QString path = t.file(QStringLiteral("departments.csv"));
    chooseCsv(path);
    click(QStringLiteral("Department"), QStringLiteral("Print Department Report"));
    EXPECT_TRUE(offered);
    EXPECT_FALSE(pageRangeLeftOn);   // rows, not pages
    // The name was asked for through the dialogs interface, for a CSV file.
    ASSERT_TRUE(dlg.fileAnswers.empty());
    // The field name, then the rows in the listing's order, quoted where RFC 4180 needs it.
    EXPECT_EQ(readAll(path), QByteArray("department\r\n"
                                        "\"ASSEMBLY \"\"A\"\"\"\r\n"
                                        "\"PAINT, BODY\"\r\n") +
                                 QString::fromUtf8("ZÜRICH SHOP\r\n").toUtf8());
    EXPECT_TRUE(refusal.isEmpty()) << qPrintable(refusal);
}

TEST_F(ReportCsv, NotOfferedForCardGroupedOrCodedReports)
{
    struct Case {
        const char *tab, *button;
    };
    const Case cases[] = {{"Employee", "Print all Employee's"},                       // cards
                          {"Closed PM", "All Closed Issued PM's By ALL Equipment"},   // grouped
                          {"Daily Log", "Print Complete Log"}};                       // a body of code
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        bool shown = false;
        bool csv = true;
        whenOptionsShown([&](OutputOptionsDialog *d) {
            shown = true;
            csv = offersCsv(d);
            d->reject();
        });
        click(QLatin1String(c.tab), QLatin1String(c.button));
        EXPECT_TRUE(shown);
        EXPECT_FALSE(csv);
    }
}

TEST_F(ReportCsv, TheDatabasesOwnFileIsNeverWrittenOver)
{
    chooseCsv(t.path, true);
    click(QStringLiteral("Department"), QStringLiteral("Print Department Report"));
    EXPECT_TRUE(offered);
    EXPECT_FALSE(refusal.isEmpty());
    EXPECT_EQ(test::scalar(*t.db, QStringLiteral("SELECT COUNT(*) FROM department")).toInt(), 3);
}
