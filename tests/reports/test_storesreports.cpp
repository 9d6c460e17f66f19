// The stores listings: the quick, complete and stock-level inventory listings, the listing
// for one supplier (its title on the date line) and the supplier cards against golden files
// on a small plant; the stock-level rule as a table; the cards kept whole across pages.
#include <gtest/gtest.h>

#include "app/helpers.h"
#include "app/session.h"
#include "reports/reportcatalogue.h"
#include "reports/storesreports.h"
#include "testsupport.h"
#include "reports/goldentext.h"

#include <QFile>

using namespace tamsel;
using tamsel::test::addRow;
using namespace tamsel::reports;
using tamsel::test::golden;
using tamsel::test::updateGolden;

namespace {

class StoresListings : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 30)); });
        addRow(*t.db, "company", {{"company_name", "NORTHERN PULP  "}});
        tables = std::make_unique<ReportTables>(*t.db);
    }
    void TearDown() override
    {
        tables.reset();
        setClock({});
    }
    // Five items in the order they were entered (the inventory's index has no key): the four
    // stock-level cases, one item without any figures, one supplier written three ways.
    void addItems()
    {
        Database &db = *t.db;
        addRow(db, "inventory", {{"inv_number", "3001"}, {"inv_short_desc", "PUMP IMPELLER"}, {"inv_onHand", "5"},
                                 {"inv_onorder", "0"}, {"inv_min", "5"}, {"inv_max", "10"},
                                 {"inv_location", "A001C002"}, {"inv_sup", "NORTHERN BEARINGS   "},
                                 {"inv_desc", "CAST IRON, 6 VANES   \r\nFITS FEED PUMP\r\n\r\n"},
                                 {"inv_used_where", "PUMP-01\nPUMP-02"}});
        addRow(db, "inventory", {{"inv_number", "1001"}, {"inv_short_desc", "BEARING 6205 SEALED BOTH SIDES, C3 FIT"},
                                 {"inv_onHand", "12"}, {"inv_onorder", "3"}, {"inv_min", "2"}, {"inv_max", "10"},
                                 {"inv_location", "B002"}, {"inv_sup", "northern bearings"}});
        addRow(db, "inventory", {{"inv_number", "2001"}, {"inv_short_desc", "FUSE 10A"}, {"inv_onHand", "4"},
                                 {"inv_onorder", "6"}, {"inv_min", "2"}, {"inv_max", "10"}, {"inv_sup", "VOLTA"}});
        addRow(db, "inventory", {{"inv_number", "4001"}, {"inv_short_desc", "GASKET"}, {"inv_onHand", "1"},
                                 {"inv_onorder", "0"}, {"inv_min", "3"}, {"inv_max", "0"},
                                 {"inv_sup", "NORTHERN BEARINGS"}, {"inv_used_where", "MIXER-03"}});
        addRow(db, "inventory", {{"inv_number", "5001"}, {"inv_short_desc", "V-BELT"}});
    }
    void addSuppliers()
    {
        Database &db = *t.db;
        addRow(db, "supplier", {{"sup_name", "VOLTA ELECTRIC"}, {"sup_contact", "MARIE CURIE"},
                                {"sup_designation", "STOCK GOODS"}, {"sup_telephone", "(555)-000-1234"},
                                {"sup_fax", "(555)-000-5678"}, {"sup_email", "sales@volta.example"},
                                {"sup_website", "www.volta.example"}, {"sup_terms", "30 DAYS NET"},
                                {"sup_address", "1 OHM STREET   \nAMPTON\n\n"}, {"sup_provides", "FUSES\nCABLE"}});
        addRow(db, "supplier", {{"sup_name", "NORTHERN BEARINGS"}, {"sup_contact", "ANN BAKER"},
                                {"sup_designation", "CONTRACT LABOUR"},
                                {"sup_telephone", "(555)-111-2222"}, {"sup_email", "orders@northern.example"}});
    }
    QString run(StoresListing listing)
    {
        return toPlainText(buildDocument(reportFromDecl(storesListingDecl(listing), *tables)));
    }
    void expectGolden(StoresListing listing, const char *file)
    {
        const QString name = QLatin1String(file);
        const QString text = run(listing);
        updateGolden(name, text);
        EXPECT_EQ(text, golden(name));
    }
    test::TempDb t;
    std::unique_ptr<ReportTables> tables;
};

} // namespace

// ------------------------------------------------------------------ the stock-level rule

TEST(StockLevels, MeasuredAgainstTheMaximumThenTheMinimum)
{
    struct Case {
        qint64 onHand, onOrder, minimum, maximum, difference;
        const char *message;
    };
    const Case cases[] = {
        {5, 0, 5, 10, 0, "Level too Low.Level At or Below Minium."},
        {12, 3, 2, 10, 5, "Level too High."},
        {4, 6, 2, 10, 0, "Level Perect."},
        {1, 0, 3, 0, -2, "Level too High.Level At or Below Minium."},
        {3, 2, 1, 10, 5, "Level too Low."},                        // on order counts as stock
        {0, 0, 0, 0, 0, "Level Perect.Level At or Below Minium."},  // an item without figures
        {-2, 0, 0, 4, -2, "Level too Low.Level At or Below Minium."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        const StockLevel s = stockLevel(c.onHand, c.onOrder, c.minimum, c.maximum);
        EXPECT_EQ(s.message, QLatin1String(c.message));
        EXPECT_EQ(s.difference, c.difference);
    }
}

// ------------------------------------------------------------------ golden text

TEST_F(StoresListings, InventoryListingsMatchGoldenFiles)
{
    addItems();
    struct Case {
        StoresListing listing;
        const char *file;
    };
    const Case cases[] = {
        {StoresListing::InventoryQuick, "inventory_quick.txt"},
        // The difference and the message worked out per item; figures left empty count 0.
        {StoresListing::InventoryLevels, "inventory_levels.txt"},
        // The long description and the where-used notes under each item, then an empty line.
        {StoresListing::InventoryComplete, "inventory_complete.txt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        expectGolden(c.listing, c.file);
        EXPECT_EQ(session().RecordsProcessed, 5);
        // Straight through the store they print the same.
        ReportDecl fast = storesListingDecl(c.listing);
        std::get<ListDecl>(fast.body).path = ReadPath::Fast;
        EXPECT_EQ(toPlainText(buildDocument(reportFromDecl(fast, *tables))), golden(QLatin1String(c.file)));
    }
}

TEST_F(StoresListings, ListingForOneSupplierHasItsTitleOnTheDateLine)
{
    addItems();
    // The supplier's trimmed name must match exactly: small letters are another supplier, and
    // the items passed over are not counted.
    session().ReportAltChoice = QStringLiteral("NORTHERN BEARINGS");
    expectGolden(StoresListing::InventoryBySupplier, "inventory_by_supplier.txt");
    EXPECT_EQ(session().RecordsProcessed, 2);
    EXPECT_EQ(session().RecordsSkipped, 0);

    // A supplier without items: the header with its title, the column titles and the footer.
    session().ReportAltChoice = QStringLiteral("ACME");
    const QStringList lines = run(StoresListing::InventoryBySupplier).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 10);
    EXPECT_TRUE(lines[2].trimmed() == QLatin1String("NORTHERN PULP")) << qPrintable(lines[2]);
    EXPECT_TRUE(lines[3].contains(QLatin1String("Date : Tuesday, March 5th, 2024")));
    EXPECT_TRUE(lines[3].contains(QLatin1String("Listing for Supplier ACME.")));
    EXPECT_TRUE(lines[3].trimmed().endsWith(QLatin1String("Page : 1")));
    EXPECT_TRUE(lines[6].contains(QLatin1String("Short Desc.")));
    EXPECT_EQ(lines.filter(QStringLiteral("Records Processed : 0")).size(), 1);

    // A long date and a long name side by side, apart on the printed page: both whole in the
    // text too, the title after the date, the page number after the title.
    setClock([] { return QDateTime(QDate(2025, 9, 24), QTime(9, 30)); });
    session().ReportAltChoice = QStringLiteral("NORTHERN BEARINGS AND POWER TRANSMISSION SUPPLY CO");
    const QString dateLine = run(StoresListing::InventoryBySupplier).split(QLatin1Char('\n')).value(3);
    const qsizetype date = dateLine.indexOf(QLatin1String("Date : Wednesday, September 24th, 2025 "));
    const qsizetype title =
        dateLine.indexOf(QLatin1String(" Listing for Supplier NORTHERN BEARINGS AND POWER TRANSMISSION SUPPLY CO. "));
    ASSERT_GE(date, 0) << qPrintable(dateLine);
    EXPECT_GE(title, date + 38) << qPrintable(dateLine);   // a blank apart at least
    EXPECT_GE(dateLine.indexOf(QLatin1String("Page : 1")), title + 72) << qPrintable(dateLine);
}

TEST_F(StoresListings, SupplierListsMatchGoldenFiles)
{
    addSuppliers();
    expectGolden(StoresListing::SupplierCards, "supplier_cards.txt");
    EXPECT_EQ(session().RecordsProcessed, 2);
    expectGolden(StoresListing::SupplierQuick, "supplier_quick.txt");
    // The supplier screen's cards are the same cards on a portrait page.
    const ReportDocument portrait =
        buildDocument(reportFromDecl(storesListingDecl(StoresListing::SupplierCardsPortrait), *tables));
    EXPECT_EQ(portrait.orientation, Orientation::Portrait);
    const QStringList cells = toRecording(portrait).filter(QStringLiteral(" cell "));
    const QStringList landscape = toRecording(buildDocument(
        reportFromDecl(storesListingDecl(StoresListing::SupplierCards), *tables))).filter(QStringLiteral(" cell "));
    EXPECT_EQ(cells, landscape);
}

// ------------------------------------------------------------------ pages

TEST_F(StoresListings, SupplierCardsBreakBeforeTheEmptyLineThatClosesThem)
{
    // Each card: name, 2 address lines, 4 lines, 1 line supplied, 3 lines and the rule.  A
    // card that ends with fewer than 12 lines left is followed by a new page, which the empty
    // line closing the card opens; the card is counted after that line, so a page's footer
    // shows the cards counted when it ended.  (A card that does not fit in what is left goes
    // on over the next page.)
    for (int i = 0; i < 12; ++i)
        addRow(*t.db, "supplier", {{"sup_name", QStringLiteral("SUPPLIER %1").arg(i, 2, 10, QLatin1Char('0'))},
                                   {"sup_address", "LINE ONE\nLINE TWO"}, {"sup_provides", "BOLTS"}});
    const ReportDocument doc = buildDocument(reportFromDecl(storesListingDecl(StoresListing::SupplierCards), *tables));
    ASSERT_GT(doc.pageCount(), 2);
    const QStringList pages = toPlainText(doc).split(QLatin1Char('\f'));
    int cards = 0, webSites = 0, breaksBetweenCards = 0;
    for (int p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        const QStringList lines = pages[p].split(QLatin1Char('\n'));
        ASSERT_GT(lines.size(), 9);
        const int names = lines.filter(QStringLiteral("SUPPLIER ")).size();
        webSites += lines.filter(QStringLiteral("Web Site :")).size();
        // Under the header (empty line, rule, company, title, date, rule, empty line): the
        // empty line of the card before, then the next card; or the rest of a card.
        if (p > 0 && lines[7].trimmed().isEmpty()) {
            ++breaksBetweenCards;
            EXPECT_TRUE(lines[8].contains(QLatin1String("SUPPLIER "))) << qPrintable(pages[p]);
        }
        cards += names;
        const int counted = p + 1 == pages.size() ? cards : cards - 1;
        EXPECT_EQ(lines.filter(QStringLiteral("Records Processed : %1").arg(counted)).size(), 1)
            << qPrintable(pages[p]);
    }
    EXPECT_EQ(cards, 12);
    EXPECT_EQ(webSites, 12);
    EXPECT_GT(breaksBetweenCards, 0);
}

TEST_F(StoresListings, MemoLinesKeepTheShadeOfTheirItemsRow)
{
    addItems();
    const QStringList recording = toRecording(
        buildDocument(reportFromDecl(storesListingDecl(StoresListing::InventoryComplete), *tables)));
    // Each memo line has the shade of the row above it, whatever line it falls on.
    QString rowShade;
    int memoLines = 0;
    for (const QString &l : recording) {
        if (!l.contains(QLatin1String(" cell ")))
            continue;
        const QString shade = l.section(QLatin1Char(' '), 6, 6, QString::SectionSkipEmpty);
        if (l.contains(QLatin1String(" w0.70 ")) && l.contains(QLatin1String(" 0.80 ")))
            rowShade = shade;   // the part number opens an item's row
        else if (l.contains(QLatin1String(" w5.10 "))) {
            EXPECT_EQ(shade, rowShade) << qPrintable(l);
            ++memoLines;
        }
    }
    // Two headings per item, two description lines (the empty end dropped), three where-used.
    EXPECT_EQ(memoLines, 5 * 2 + 2 + 3);
}
