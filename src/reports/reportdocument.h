#pragma once
// A finished report as a device-independent document: pages of drawing operations placed in
// inches on a US Letter sheet.  The page engine builds it once; the destinations (PDF, plain
// text, printer, preview, the test recording) only read it.

#include <QString>
#include <QStringList>
#include <QVector>
#include <QFont>
#include <QPointF>
#include <functional>
#include <memory>

class QPainter;
class QPagedPaintDevice;
class QIODevice;

namespace tamsel::reports {

enum class Justify : quint8 { Left, Right, Center };
enum class Orientation : quint8 { Portrait, Landscape };

// Box-line bits of a cell.
enum BoxLine : int { BoxLeft = 1, BoxRight = 2, BoxTop = 4, BoxBottom = 8, BoxAll = 15, BoxNone = 0 };

// The fixed page geometry every report shares: US Letter, half-inch top and bottom margins and
// lines of 1/6 inch at the default 10-point font (60 lines on a portrait page).  Positions are
// inches from the left edge of the sheet, so there is no left margin.
struct PageGeometry {
    static constexpr double LetterShort = 8.5;
    static constexpr double LetterLong = 11.0;
    static constexpr double TopMargin = 0.5;
    static constexpr double BottomMargin = 0.5;
    static constexpr double LeftMargin = 0.5;      // where Println starts a line of plain text
    static constexpr double DefaultFontSize = 10.0;
    static constexpr double LineSpacingFactor = 1.2; // line height = points * 1.2 / 72 inch

    static double pageWidth(Orientation o) { return o == Orientation::Portrait ? LetterShort : LetterLong; }
    static double pageHeight(Orientation o) { return o == Orientation::Portrait ? LetterLong : LetterShort; }
    static double lineHeight(double points) { return points * LineSpacingFactor / 72.0; }
};

// The sheet a document is printed on, in inches as it stands upright: US Letter for every
// report but the label sheets (A4 and a single label as well).
struct PaperSize {
    double width = PageGeometry::LetterShort;
    double height = PageGeometry::LetterLong;
    static PaperSize letter() { return {}; }
    static PaperSize a4() { return {210.0 / 25.4, 297.0 / 25.4}; }
    bool operator==(const PaperSize &o) const { return width == o.width && height == o.height; }
};

QString defaultFontName();   // "Liberation Sans" (Arial's widths), else "DejaVu Sans"

// One font of a document, with the metrics the engine measured it with (inches).
struct ReportFont {
    QString family;
    double pointSize = PageGeometry::DefaultFontSize;
    bool bold = false;
    bool operator==(const ReportFont &o) const
    {
        return family == o.family && pointSize == o.pointSize && bold == o.bold;
    }
    QFont qfont() const;
};

// One drawing operation.  Kept small: a 100,000-row report holds some 300,000 of them.
struct DrawOp {
    enum Kind : quint8 {
        Text,    // text anchored at x (start, end or centre by align), on the line at y
        Cell,    // a cell of a row: box lines, shade and text inside a margin, cut to fit
        Line,    // a line from (x, y) to (x + w, y + h)
        Rect     // a filled rectangle, shade percent grey
    };
    QString text;        // implicitly shared: the same QString stored twice costs one buffer
    float x = 0, y = 0;  // inches from the sheet's top-left corner; y is the top of the line
    float w = 0, h = 0;  // width and height in inches (h = the line height for text and cells)
    float margin = 0;    // inner margin of a cell, inches
    quint16 line = 0;    // the engine's line number on the page (1 = first)
    quint8 kind = Text;
    quint8 font = 0;     // index into ReportDocument::fonts
    Justify align = Justify::Left;
    quint8 boxBits = 0;
    quint8 shade = 0;    // percent grey, 0 = none
};

struct ReportPage {
    QVector<DrawOp> ops;
};

class ReportDocument {
public:
    QString title;                 // the job title shown in queues and PDF properties
    Orientation orientation = Orientation::Portrait;
    PaperSize paper;               // the sheet upright; landscape turns it
    QVector<ReportFont> fonts;     // fonts[0] is the default font
    QVector<ReportPage> pages;

    double pageWidth() const { return orientation == Orientation::Portrait ? paper.width : paper.height; }
    double pageHeight() const { return orientation == Orientation::Portrait ? paper.height : paper.width; }
    int pageCount() const { return pages.size(); }
};

// ------------------------------------------------------------------ destinations

// A range of pages, 1-based and inclusive; 0 for "from the first" / "to the last".
struct PageRange {
    int from = 0;
    int to = 0;
    int first(const ReportDocument &) const { return from > 0 ? from : 1; }
    int last(const ReportDocument &doc) const
    {
        return (to > 0 && to <= doc.pageCount()) ? to : doc.pageCount();
    }
};

// Paints page `index` (0-based) with the painter in the device's pixels: one inch is dpiX by
// dpiY pixels and the sheet's top-left corner is at `origin`.
void renderPage(const ReportDocument &doc, int index, QPainter &painter, double dpiX, double dpiY,
                QPointF origin = QPointF());

// Renders the pages of `range` onto a paged device (a PDF writer or a printer), a new sheet for
// each page.  Sets the device's page layout (the document's sheet and orientation, no margins
// where the device allows).  Calls progress(page number) before each page; a progress callback
// that returns false stops the output.  False when the painter could not start.
using PageProgress = std::function<bool(int pageNumber)>;
bool renderToPaintDevice(const ReportDocument &doc, QPagedPaintDevice &device, PageRange range = {},
                         const PageProgress &progress = {});

// Draws the pages of `range` as PDF into an open device (a file not yet in place); a progress
// that returns false stops it early.  False when the pages could not be drawn.
bool drawPdf(const ReportDocument &doc, QIODevice *device, PageRange range = {}, const PageProgress &progress = {});

// Writes a PDF file.  False (and an error text) when the file cannot be written; false when the
// progress stopped it, and then no file is put in place (an earlier one of the name is kept).
bool writePdf(const ReportDocument &doc, const QString &fileName, QString *error = nullptr,
              PageRange range = {}, const PageProgress &progress = {});

// Plain text: each page as a grid of 10 columns per inch and 6 lines per inch from the top
// margin (one text line per engine line at the default font); boxes and shades are left out.
// Every character the PDF shows is written: where a text or a cell's value needs more columns
// than its inches give, what lies right of it moves further right on every line of the pages
// written (the columns stay lined up, a text keeps a blank before the next), and a rule of one
// repeated character wider than the sheet runs across the page as widened.  Trailing blanks and
// trailing empty lines of a page are dropped; pages are separated by "\f".  Pages drawn above
// the top margin (label sheets) are moved down as a whole, so their first line is shown too.
QString toPlainText(const ReportDocument &doc, PageRange range = {});
bool writeText(const ReportDocument &doc, const QString &fileName, QString *error = nullptr,
               PageRange range = {});
constexpr int TextColumnsPerInch = 10;
constexpr int TextLinesPerInch = 6;

// Where the page engine hands each page once it is finished (its footer drawn), for a
// destination that does not need the whole document: the engine then keeps no page.  `frame`
// is the document without pages: its title, orientation and the fonts used so far.
class PageSink {
public:
    virtual ~PageSink() = default;
    virtual void page(const ReportDocument &frame, int number, const ReportPage &page) = 0;
};

// The text destination fed a page at a time, as the engine finishes them: the same text as
// toPlainText of the whole document, byte for byte.  The columns of every page depend on the
// widest value of each place over all the pages written, so the text can only be written once
// the last page is in: meanwhile each page in the range is kept in a compact form (only what
// the text shows), in memory up to `memoryLimit` bytes and then in a temporary file, so the
// memory a report needs does not grow with its pages.  Pages outside the range are passed over.
class TextPages : public PageSink {
public:
    static constexpr qint64 DefaultMemoryLimit = 4 << 20;
    explicit TextPages(Orientation orientation, PageRange range = {}, qint64 memoryLimit = DefaultMemoryLimit);
    ~TextPages() override;
    TextPages(const TextPages &) = delete;
    TextPages &operator=(const TextPages &) = delete;
    void page(const ReportDocument &frame, int number, const ReportPage &page) override;
    // The pages handed over, in the range or not.
    int pagesSeen() const;
    // Whether the pages went to a temporary file (more than the memory limit).
    bool spilled() const;
    // Writes the text of the pages kept, a page at a time, through put (UTF-8 bytes); false
    // (and an error text) when put failed or the kept pages could not be read back.
    bool write(const std::function<bool(const QByteArray &)> &put, QString *error = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Writes the text of the pages `pages` took to a file, put in place once whole.
bool writeText(TextPages &pages, const QString &fileName, QString *error = nullptr);

// The operations as readable lines, for tests:
//   "page 1"
//   "  1 text L 0.50 \"Date : ...\""
//   "  8 cell 2.10 w4.00 m0.05 box15 shade0 L \"Departments\""
//   "  3 line 0.50 w7.50 h0.00"   "  3 rect 0.50 w7.50 h0.17 shade15"
QStringList toRecording(const ReportDocument &doc);

} // namespace tamsel::reports
