// Labels: every QR code and Code 128 barcode printed is read back from the PDF's pixels (the
// PDF rasterized by pdftoppm, the codes found by zbarimg) and names the right machine or item;
// the first label sits at the position asked for, a run goes on to the next sheet; and the
// command line's refusals.
#include <gtest/gtest.h>

#include "app/demoplant.h"
#include "app/screens.h"
#include "app/session.h"
#include "data/tablecursor.h"
#include "reports/labels.h"
#include "reports/reportcatalogue.h"
#include "equipment/equipscrn.h"
#include "stores/inventoryscrn.h"
#include "widgets/widgetfixture.h"
#include <QAction>
#include <QPushButton>
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <sys/stat.h>

using namespace tamsel;
using namespace tamsel::reports;
using tamsel::test::scalar;

namespace {

bool haveDecoders()
{
    return !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

// What zbarimg reads on each page of the PDF, as "QR-Code:TEXT" and "CODE-128:TEXT", page by page.
std::vector<QStringList> decodePages(const QString &pdf, const QString &folder)
{
    QProcess raster;
    raster.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"), QStringLiteral("-png"), pdf,
                  folder + QStringLiteral("/page")});
    EXPECT_TRUE(raster.waitForFinished(120000));
    EXPECT_EQ(raster.exitCode(), 0) << raster.readAllStandardError().toStdString();
    QStringList pngs = QDir(folder).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
    std::vector<QStringList> pages;
    for (const QString &png : pngs) {
        QProcess zbar;
        zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QDir(folder).filePath(png)});
        EXPECT_TRUE(zbar.waitForFinished(120000));
        QStringList found = QString::fromUtf8(zbar.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        found.sort();
        pages.push_back(found);
        QFile::remove(QDir(folder).filePath(png));
    }
    return pages;
}

QStringList expectedCodes(const QStringList &codes)
{
    QStringList out;
    for (const QString &c : codes)
        out << QStringLiteral("QR-Code:") + c << QStringLiteral("CODE-128:") + c;
    out.sort();
    return out;
}

class Labels : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        fillDemoPlant(*t.db, QDate(2026, 12, 14));
    }
    // The catalogue's report as the screens and the command line build it.
    ReportDocument build(const QString &name, const QString &layout, int start, const QStringList &codes = {})
    {
        ReportRequest request;
        ParamValues p = ParamValues::fromSession();
        p.labelLayout = layout;
        p.labelStart = start;
        p.labelCodes = codes;
        request.params = p;
        return buildDocument(buildReport(*findReport(name), tables, request));
    }
    QString pdf(const ReportDocument &doc, const QString &name)
    {
        const QString file = t.file(name);
        QString error;
        EXPECT_TRUE(writePdf(doc, file, &error)) << error.toStdString();
        return file;
    }
    test::TempDb t;
    ReportTables tables{*t.db};
};

} // namespace

TEST_F(Labels, EveryCodeOnASheetFromAStartPositionReadsBack)
{
    if (!haveDecoders())
        GTEST_SKIP() << "zbarimg or pdftoppm is not installed";
    // Five machines from position 21 of the 24 on an A4 3x8 sheet: four on the first sheet,
    // the fifth at the top left of the next.
    const ReportDocument doc = build(QStringLiteral("machine-labels"), QString(), 21);
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_NEAR(doc.pageWidth(), 210 / 25.4, 1e-6);
    EXPECT_NEAR(doc.pageHeight(), 297 / 25.4, 1e-6);
    QTemporaryDir png;
    const std::vector<QStringList> pages = decodePages(pdf(doc, QStringLiteral("machines.pdf")), png.path());
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0], expectedCodes({"PM1-DRV", "PM1-VAC", "BLR-FWP", "FIN-WND"}));
    EXPECT_EQ(pages[1], expectedCodes({"YRD-CMP"}));

    // The first drawing of the first sheet lies inside label 21 (row 7, column 3, counted
    // along the rows); of the second inside label 1.
    const LabelLayout &a4 = defaultLabelLayout();
    auto inside = [](const DrawOp &op, double left, double top, double w, double h) {
        return op.x >= left && op.x < left + w && op.y >= top && op.y < top + h;
    };
    EXPECT_TRUE(inside(doc.pages[0].ops.first(), a4.left + 2 * a4.across, a4.top + 6 * a4.down, a4.width, a4.height));
    EXPECT_TRUE(inside(doc.pages[1].ops.first(), a4.left, a4.top, a4.width, a4.height));

    // The stores items on a US Letter 2x7 sheet, named by their numbers in the order given.
    const ReportDocument items = build(QStringLiteral("stock-labels"), QStringLiteral("letter-2x7"), 14,
                                       {"1002", "2001", "3002"});
    ASSERT_EQ(items.pageCount(), 2);
    EXPECT_DOUBLE_EQ(items.pageWidth(), 8.5);
    const std::vector<QStringList> itemPages = decodePages(pdf(items, QStringLiteral("items.pdf")), png.path());
    ASSERT_EQ(itemPages.size(), 2u);
    EXPECT_EQ(itemPages[0], expectedCodes({"1002"}));
    EXPECT_EQ(itemPages[1], expectedCodes({"2001", "3002"}));
}

TEST_F(Labels, TheSingleLabelOfTheMachineInHandReadsBack)
{
    if (!haveDecoders())
        GTEST_SKIP() << "zbarimg or pdftoppm is not installed";
    // The screen's cursor stands on the machine in hand: its label alone, on a 4 x 2 in page.
    TableCursor &equipment = tables.cursor(QStringLiteral("equipment"), QStringLiteral("IndexName"));
    const qint64 id = scalar(*t.db, "SELECT equipid FROM equipment WHERE equipcode = 'FIN-WND'").toLongLong();
    ASSERT_TRUE(equipment.gotoRowId(id));
    const ReportDocument doc = build(QStringLiteral("machine-label"), QString(), 1);
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_DOUBLE_EQ(doc.pageWidth(), 4.0);
    EXPECT_DOUBLE_EQ(doc.pageHeight(), 2.0);
    QTemporaryDir png;
    const std::vector<QStringList> pages = decodePages(pdf(doc, QStringLiteral("one.pdf")), png.path());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], expectedCodes({"FIN-WND"}));
    // The code, the description and the company's name are printed beside the codes.
    const QString text = toRecording(doc).join('\n');
    EXPECT_TRUE(text.contains("\"FIN-WND\"")) << text.toStdString();
    EXPECT_TRUE(toPlainText(doc).contains("FIN-WND")) << toPlainText(doc).toStdString();   // its first line too
    EXPECT_TRUE(text.contains("FINISHING WINDER")) << text.toStdString();
    EXPECT_TRUE(text.contains("RIVERSIDE PAPER MILL")) << text.toStdString();
}

// The screens print through the same reports: the equipment screen's buttons and the inventory
// screen's menu, the label of the one in hand or a sheet after asking which and from where.
TEST(LabelScreens, ButtonsAndMenuPrintTheOneInHandOrASheet)
{
    test::WidgetFixture f;
    resetSession();
    fillDemoPlant(*f.t.db, QDate(2026, 12, 14));
    std::vector<QString> printed;   // the pages as text, one entry a report
    auto record = [&](const Report &r) {
        const ReportDocument doc = buildDocument(r);
        printed.push_back(QString::number(doc.pageCount()) + "|" + QString::number(doc.pageWidth(), 'f', 2) + "|" +
                          toRecording(doc).join('\n'));
    };

    Tequipmentscreen equipment(*f.t.db, &f.window);
    equipment.setReportRunner(record);
    ASSERT_TRUE(equipment.equipment()->gotoRowId(
        scalar(*f.t.db, "SELECT equipid FROM equipment WHERE equipcode = 'BLR-FWP'").toLongLong()));
    auto *one = equipment.findChild<QPushButton *>("sBitBtnLabel");
    auto *sheet = equipment.findChild<QPushButton *>("sBitBtnLabels");
    ASSERT_TRUE(one && sheet);
    EXPECT_EQ(one->text(), "Print &Label");
    EXPECT_EQ(sheet->text(), "Print Label &Sheet");
    one->click();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_TRUE(printed[0].startsWith("1|4.00|")) << printed[0].toStdString();
    EXPECT_TRUE(printed[0].contains("BLR-FWP") && !printed[0].contains("FIN-WND")) << printed[0].toStdString();
    // The sheet: asked which and from where; a cancel or a position off the sheet prints nothing.
    sheet->click();
    f.dlg.inputAnswers = {QStringLiteral("letter-2x7"), QStringLiteral("15")};
    sheet->click();
    EXPECT_EQ(f.dlg.last(), "The first label must be at a position from 1 to 14 on the sheet letter-2x7.");
    f.dlg.inputAnswers = {QStringLiteral("letter-2x7"), QStringLiteral("12")};
    sheet->click();
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_TRUE(printed[1].startsWith("2|8.50|")) << printed[1].toStdString();
    for (const char *code : {"PM1-DRV", "PM1-VAC", "BLR-FWP", "FIN-WND", "YRD-CMP"})
        EXPECT_TRUE(printed[1].contains(code)) << code;

    Tinventoryscreen inventory(*f.t.db, &f.window);
    inventory.setReportRunner(record);
    const std::optional<LabelItem> item = findLabelled(*f.t.db, LabelKind::StockItem, "1003");
    ASSERT_TRUE(item);
    ASSERT_TRUE(inventory.inventory()->gotoRowId(item->rowId));
    EXPECT_EQ(inventory.reportAction(3)->text(), "Print &Label");
    EXPECT_EQ(inventory.reportAction(4)->text(), "Print Label &Sheet");
    inventory.reportAction(3)->trigger();
    ASSERT_EQ(printed.size(), 3u);
    EXPECT_TRUE(printed[2].contains("1003") && printed[2].contains("SHAFT SEAL 45MM")) << printed[2].toStdString();
    f.dlg.inputAnswers = {QStringLiteral("a4-3x8"), QStringLiteral("1")};
    inventory.reportAction(4)->trigger();
    ASSERT_EQ(printed.size(), 4u);
    EXPECT_TRUE(printed[3].startsWith("1|8.27|")) << printed[3].toStdString();
    resetSession();
    clearScreens();
}

TEST(LabelRules, SheetsPositionsAndCodes)
{
    struct Case { const char *layout; int start; bool ok; };
    const Case cases[] = {
        {"", 1, true}, {"a4-3x8", 24, true}, {"A4-2X7", 14, true}, {"letter-3x8", 24, true}, {"letter-2x7", 1, true},
        {"single", 1, true}, {"a4-3x8", 25, false}, {"a4-2x7", 15, false}, {"a4-3x8", 0, false},
        {"single", 2, false}, {"a5-1x1", 1, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(labelSheetProblem({QString::fromLatin1(c.layout), c.start}).isEmpty(), c.ok) << c.layout << " " << c.start;
    // Each sheet's labels lie on its paper.
    for (const LabelLayout &l : labelLayouts()) {
        EXPECT_LE(l.left + (l.columns - 1) * l.across + l.width, l.paper.width + 1e-9) << l.name.toStdString();
        EXPECT_LE(l.top + (l.rows - 1) * l.down + l.height, l.paper.height + 1e-9) << l.name.toStdString();
    }
    EXPECT_EQ(defaultLabelLayout().name, "a4-3x8");
    // Code 128 carries Latin-1 text only; the QR code carries any.
    EXPECT_FALSE(code128("PUMP-7").empty());
    EXPECT_TRUE(code128(QString::fromUtf8("泵-7")).empty());
    EXPECT_TRUE(code128(QStringLiteral("A\tB")).empty());
    EXPECT_GT(qrCode(QString::fromUtf8("泵-7")).size, 0);
}

// ---------------------------------------------------------------- tamsel-cli labels

namespace {

QString cliPath() { return QStringLiteral(TAMSEL_BIN_DIR "/tamsel-cli"); }

test::ProgramRun labelsCli(const QString &db, const QString &ini, const QStringList &args, const QByteArray &password)
{
    return test::runProgram(cliPath(), QStringList{"--database", db, "--settings", ini, "labels"} + args, password + "\n");
}

} // namespace

TEST(LabelsCli, WritesTheSheetAndRefusesBadRequests)
{
    ASSERT_TRUE(QFileInfo::exists(cliPath())) << "build the tamsel-cli target first";
    QTemporaryDir dir;
    const QString path = dir.filePath("CMMS.ABS"), ini = dir.filePath("tamsel.INI");
    {
        auto db = Database::createSqlite(path);
        fillDemoPlant(*db, QDate(2026, 12, 14));
    }
    const QString out = dir.filePath("labels.pdf");
    // The planner may open the equipment screen; the storekeeper the inventory screen.
    test::ProgramRun r = labelsCli(path, ini,
                                   {"equipment", "--codes", "FIN-WND,pm1-drv", "--layout", "a4-2x7", "--start", "3",
                                    "--out", out, "--user", "PLANNER"},
                                   "PLAN2026");
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Wrote 2 labels on 1 page (a4-2x7)")) << r.out.toStdString();
    if (haveDecoders()) {
        QTemporaryDir png;
        const std::vector<QStringList> pages = decodePages(out, png.path());
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0], expectedCodes({"FIN-WND", "PM1-DRV"}));
    }

    ASSERT_EQ(mkfifo(qPrintable(dir.filePath("pipe.pdf")), 0600), 0);
    struct Case { QStringList args; const char *user, *password; int status; const char *says; };
    const Case cases[] = {
        {{"equipment", "--codes", "FIN-WND,NO-SUCH"}, "PLANNER", "PLAN2026", 2, "NO-SUCH"},
        {{"inventory", "--codes", "9999"}, "STORES", "STORES2026", 2, "9999"},
        {{"equipment", "--layout", "a5-1x1"}, "PLANNER", "PLAN2026", 2, "a4-3x8, a4-2x7"},
        {{"equipment", "--start", "25"}, "PLANNER", "PLAN2026", 2, "from 1 to 24"},
        {{"equipment", "--layout", "letter-2x7", "--start", "15"}, "PLANNER", "PLAN2026", 2, "from 1 to 14"},
        {{"equipment", "--start", "x"}, "PLANNER", "PLAN2026", 2, "--start"},
        {{"machines"}, "PLANNER", "PLAN2026", 2, "equipment or inventory"},
        {{"equipment"}, "STORES", "STORES2026", 3, "Insufficient Rights"},
        {{"inventory"}, "PLANNER", "PLAN2026", 3, "Insufficient Rights"},
        {{"inventory"}, "STORES", "WRONG", 3, ""},
    };
    for (const Case &c : cases) {
        QFile::remove(out);
        r = labelsCli(path, ini, c.args + QStringList{"--out", out, "--user", c.user}, c.password);
        EXPECT_EQ(r.status, c.status) << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << r.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out)) << c.args.join(' ').toStdString();
    }
    // A pipe is refused before anything is written; a full device fails, never reported done.
    r = labelsCli(path, ini, {"inventory", "--out", dir.filePath("pipe.pdf"), "--user", "STORES"}, "STORES2026");
    EXPECT_EQ(r.status, 2) << r.err.toStdString();
    if (QFileInfo::exists("/dev/full") && QFile::link("/dev/full", dir.filePath("full.pdf"))) {
        r = labelsCli(path, ini, {"inventory", "--out", dir.filePath("full.pdf"), "--user", "STORES"}, "STORES2026");
        EXPECT_EQ(r.status, 1) << r.out.toStdString() << r.err.toStdString();
        EXPECT_FALSE(r.out.contains("Wrote"));
    }
}

namespace {
class LabelCodes : public tamsel::test::StoreTest {};
TAMSEL_BOTH_STORES(LabelCodes);
} // namespace

TEST_P(LabelCodes, AScannedCodeFindsItsRowOnEachStore)
{
    // A scan reads only the rows whose code matches but for case; the answer is the one every
    // row would give: the code as typed, else the one row differing in case only, else none.
    Database &db = *t().db;
    db.write([&] {
        for (const char *code : {"PUMP-7", "VALVE-2", "valve-2", "Fan-3", "ÉTUVE-1"})
            test::addRow(db, "equipment", {{"equipcode", QString::fromUtf8(code)},
                                           {"description", QStringLiteral("MACHINE ") + QString::fromUtf8(code)}});
    });
    const struct {
        const char *scanned;
        const char *found;   // "" when none
    } cases[] = {
        {"PUMP-7", "PUMP-7"},  {"pump-7", "PUMP-7"},   {"  PUMP-7 ", "PUMP-7"}, {"VALVE-2", "VALVE-2"},
        {"valve-2", "valve-2"}, {"Valve-2", ""},        {"FAN-3", "Fan-3"},      {"PUMP", ""},
        {"%", ""},              {"étuve-1", "ÉTUVE-1"}, {"", ""},
    };
    for (const auto &c : cases) {
        const std::optional<LabelItem> item = findLabelled(db, LabelKind::Machine, QString::fromUtf8(c.scanned));
        EXPECT_EQ(item ? item->code : QString(), QString::fromUtf8(c.found)) << c.scanned;
        if (item) {
            EXPECT_EQ(item->description, QStringLiteral("MACHINE ") + QString::fromUtf8(c.found));
        }
    }
}
