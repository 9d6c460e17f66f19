/*
 * Builds a ReportDocument of draw operations, page by page, for a report body to fill. begin()
 * opens page 1, and the body then places cells, text and rectangles at the current line. NewPage()
 * closes the page and opens the next, and finish() closes the last page and moves the document
 * out. Header and footer hooks run around each page under an m_inHook guard, and with a sink each
 * page is handed over once its footer is drawn. Fonts are kept once each in the document's list,
 * and text is measured on a fixed 1200-dpi image, so widths come out in 1/1200 inch.
 */
#include "reports/pageengine.h"

#include "app/helpers.h"
#include "app/session.h"

#include <QImage>
#include <bit>
#include <cmath>

namespace tamsel::reports {

namespace {

// Text is measured on a 1200-dpi image so the widths do not depend on the screen.
constexpr int MeasureDpi = 1200;

QPaintDevice *measureDevice()
{
    // Built once on first call: 1200 / 0.0254 gives 47244 dots per meter, so a measured advance of
    // 1200 is one inch.
    static QImage image = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        const int dpm = int(std::lround(MeasureDpi / 0.0254));
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return &image;
}

} // namespace

PageEngine::PageEngine(Orientation orientation, const QString &title, const QString &companyName)
    : m_company(companyName)
{
    m_doc.title = title;
    m_doc.orientation = orientation;
    m_doc.fonts.append(ReportFont{defaultFontName(), PageGeometry::DefaultFontSize, false});
}

PageEngine::~PageEngine() = default;

void PageEngine::begin()
{
    // The rule and the date are built once per run and reused by every page's header; startPage
    // then raises the page count from 0 to 1.
    m_rule = RepeatChar(QLatin1Char('-'), 200);
    m_dateText = QStringLiteral("Date : ") + LongDateText(TodayText());
    m_page = 0;
    startPage();
}

ReportDocument PageEngine::finish()
{
    // If begin() was never called, a page is started first so the document always ends with at
    // least one page. The flag stops a second call from drawing the footer again, though it still
    // moves out an already emptied document.
    if (!m_finished) {
        if (m_page == 0)
            begin();
        endPage();
        m_finished = true;
    }
    return std::move(m_doc);
}

void PageEngine::startPage()
{
    ++m_page;
    m_doc.pages.append(ReportPage{});
    m_y = PageGeometry::TopMargin;
    m_line = 1;
    m_tabIndex = 0;
    // The page callback runs before the header, so it sees the new page number first.
    if (m_pageStarted)
        m_pageStarted(m_page);
    if (m_header && !m_inHook) {
        // With the guard set, a NewPage() called from inside the header is ignored.
        m_inHook = true;
        m_header(*this);
        m_inHook = false;
    }
}

void PageEngine::endPage()
{
    if (m_footer && !m_inHook) {
        m_inHook = true;
        m_footer(*this);
        m_inHook = false;
    }
    // With a sink, the finished page is moved out and the list cleared, so m_doc keeps no pages.
    // The sink still gets the document for its title and fonts.
    if (m_sink && !m_doc.pages.isEmpty()) {
        const ReportPage page = std::move(m_doc.pages.last());
        m_doc.pages.clear();
        m_sink->page(m_doc, m_page, page);
    }
}

void PageEngine::NewPage()
{
    if (m_inHook)
        return;   // a header or footer never breaks the page
    // The footer closes the old page before the new page is appended, so its ops land on the old
    // page.
    endPage();
    startPage();
}

// ------------------------------------------------------------------ cells

void PageEngine::ClearTabs()
{
    m_tabs.clear();
    m_tabIndex = 0;
}

void PageEngine::SetTab(double position, Justify justify, double width, int marginHundredths, int boxBits, int shade)
{
    if (position < 0) {
        // TabNext (or any negative position) places the cell at the previous cell's right edge: a
        // cell at 0.2 that is 2.0 wide puts the next one at 2.2. The first cell of an empty set
        // goes to the left margin.
        position = m_tabs.isEmpty() ? PageGeometry::LeftMargin
                                    : m_tabs.last().position + m_tabs.last().width;
    }
    // The margin comes in hundredths of an inch (5 gives 0.05), the box bits are masked to BoxAll,
    // and the shade is clamped to 0–100.
    m_tabs.append(Tab{position, justify, width, marginHundredths / 100.0, boxBits & BoxAll, qBound(0, shade, 100)});
}

void PageEngine::SaveTabs(int number)
{
    if (number >= 1 && number <= 3)
        m_saved[number - 1] = m_tabs;
}

void PageEngine::RestoreTabs(int number)
{
    if (number >= 1 && number <= 3) {
        // The cell index is reset, so the next PrintTab fills the restored set's first cell.
        m_tabs = m_saved[number - 1];
        m_tabIndex = 0;
    }
}

void PageEngine::SetTabShade(int percent)
{
    m_tabShade = qBound(0, percent, 100);
}

void PageEngine::ShadeRowByLine()
{
    SetTabShade(m_line % 2 == 0 ? 15 : 0);
}

void PageEngine::PrintTab(const QString &text)
{
    if (m_tabIndex >= m_tabs.size()) {
        ++m_tabIndex;   // no cell left on this line: the text has nowhere to go
        return;
    }
    const Tab &tab = m_tabs[m_tabIndex++];
    // The text is cut to the cell's inner width: a 2.0-inch cell with a 0.05 margin leaves 1.9
    // inches.
    DrawOp op = makeOp(DrawOp::Cell, CutToFit(text, tab.width - 2 * tab.margin), tab.position, tab.justify);
    op.w = float(tab.width);
    op.margin = float(tab.margin);
    op.boxBits = quint8(tab.boxBits);
    op.shade = quint8(m_tabShade >= 0 ? m_tabShade : tab.shade);
    m_doc.pages.last().ops.append(std::move(op));
}

// ------------------------------------------------------------------ text

DrawOp PageEngine::makeOp(DrawOp::Kind kind, const QString &text, double x, Justify justify) const
{
    DrawOp op;
    op.kind = kind;
    op.text = text;
    op.x = float(x);
    // Every op is stamped with the current line's y, height, number and font. The line number is
    // clamped to 65535 to fit its 16-bit field.
    op.y = float(m_y);
    op.h = float(LineHeight());
    op.line = quint16(qMin(m_line, 65535));
    op.font = quint8(m_font);
    op.align = justify;
    return op;
}

void PageEngine::Println(const QString &text)
{
    if (!text.isEmpty()) {
        // Text before the first tab starts at the left margin, and each later part fills the next
        // cell: "A\tB\tC" puts A at the margin and B and C in cells 1 and 2. An empty text still
        // advances the line.
        const QStringList parts = text.split(QLatin1Char('\t'));
        if (!parts.first().isEmpty())
            PrintLeft(parts.first(), PageGeometry::LeftMargin);
        for (int i = 1; i < parts.size(); ++i)
            PrintTab(parts[i]);
    }
    CrLf();
}

void PageEngine::PrintLeft(const QString &text, double position)
{
    if (!text.isEmpty())
        m_doc.pages.last().ops.append(makeOp(DrawOp::Text, text, position, Justify::Left));
}

void PageEngine::PrintRight(const QString &text, double position)
{
    if (!text.isEmpty())
        m_doc.pages.last().ops.append(makeOp(DrawOp::Text, text, position, Justify::Right));
}

void PageEngine::PrintCenter(const QString &text, double position)
{
    if (!text.isEmpty())
        m_doc.pages.last().ops.append(makeOp(DrawOp::Text, text, position, Justify::Center));
}

void PageEngine::FillRect(double x, double y, double width, double height, int shade)
{
    // Rectangles take an explicit y on the sheet instead of the current line; an empty rectangle
    // draws nothing.
    if (width <= 0 || height <= 0)
        return;
    DrawOp op = makeOp(DrawOp::Rect, QString(), x, Justify::Left);
    op.y = float(y);
    op.w = float(width);
    op.h = float(height);
    op.shade = quint8(qBound(0, shade, 100));
    m_doc.pages.last().ops.append(std::move(op));
}

void PageEngine::PrintAt(const QString &text, double x, double y, Justify justify)
{
    if (text.isEmpty())
        return;
    DrawOp op = makeOp(DrawOp::Text, text, x, justify);
    op.y = float(y);
    m_doc.pages.last().ops.append(std::move(op));
}

void PageEngine::CrLf()
{
    m_y += LineHeight();
    ++m_line;
    m_tabIndex = 0;
}

int PageEngine::LinesLeft() const
{
    const double room = GetPageHeight() - PageGeometry::BottomMargin - m_y;
    // The small epsilon lets a line that fits exactly count. If the text has already passed the
    // bottom margin, the result is 0 instead of a negative number.
    return std::max(0, int(std::floor(room / LineHeight() + 1e-6)));
}

double PageEngine::LineHeight() const
{
    return PageGeometry::lineHeight(m_doc.fonts[m_font].pointSize);
}

// ------------------------------------------------------------------ fonts and measuring

void PageEngine::selectFont(const ReportFont &font)
{
    // An equal font already in the list is reused. Op font indices are 8-bit, so once 255 fonts
    // exist a new one is refused and the current font stays.
    int i = m_doc.fonts.indexOf(font);
    if (i < 0) {
        if (m_doc.fonts.size() >= 255)
            return;   // the document keeps at most 255 fonts
        m_doc.fonts.append(font);
        i = m_doc.fonts.size() - 1;
    }
    m_font = i;
}

void PageEngine::SetFontName(const QString &name)
{
    // Each setter copies the current font and changes one attribute, so the other two carry over.
    ReportFont f = m_doc.fonts[m_font];
    f.family = name;
    selectFont(f);
}

void PageEngine::SetFontSize(double points)
{
    if (points <= 0)
        return;
    ReportFont f = m_doc.fonts[m_font];
    f.pointSize = points;
    selectFont(f);
}

void PageEngine::SetFontBold(bool bold)
{
    ReportFont f = m_doc.fonts[m_font];
    f.bold = bold;
    selectFont(f);
}

const QFontMetricsF &PageEngine::metrics() const
{
    // Metrics are made lazily, one per font index, growing the cache as new fonts appear.
    if (m_metrics.size() <= m_font)
        m_metrics.resize(m_font + 1);
    auto &slot = m_metrics[m_font];
    if (!slot)
        slot = std::make_shared<QFontMetricsF>(m_doc.fonts[m_font].qfont(), measureDevice());
    return *slot;
}

// Most cell texts fit with room to spare: the sum of their characters' own advances, with a
// margin for kerning, tells so without shaping the text.  Anything else is measured.
bool PageEngine::surelyFits(const QString &text, double limit) const
{
    if (m_asciiAdvances.size() <= m_font)
        m_asciiAdvances.resize(m_font + 1);
    auto &slot = m_asciiAdvances[m_font];
    if (!slot) {
        slot = std::make_shared<std::array<double, 128>>();
        // Holds the per-font advance of each ASCII character, so a fit test is just a sum.
        for (int c = 0; c < 128; ++c)
            (*slot)[size_t(c)] = metrics().horizontalAdvance(QChar(c));
    }
    double sum = 0;
    for (QChar ch : text) {
        // Any non-ASCII character sends the text to full measuring.
        if (ch.unicode() >= 128)
            return false;
        sum += (*slot)[ch.unicode()];
    }
    // Keeping 10% spare covers kerning: with a limit of 2280 units, a sum up to 2052 is accepted
    // unmeasured.
    return sum <= limit * 0.9;
}

double PageEngine::TextWidth(const QString &text) const
{
    return metrics().horizontalAdvance(text) / MeasureDpi;
}

QString PageEngine::CutToFit(const QString &text, double width) const
{
    if (text.isEmpty())
        return text;
    const QFontMetricsF &fm = metrics();
    // The limit is in device units: 1.9 inches becomes 2280, plus an epsilon for rounding.
    const double limit = width * MeasureDpi + 1e-6;
    if (surelyFits(text, limit))
        return text;
    // The key uses the limit's bit pattern, so equal limits hash and compare the same.
    const CutKey key{text, std::bit_cast<qint64>(limit), m_font};
    if (const auto it = m_cuts.constFind(key); it != m_cuts.cend())
        return *it;
    if (m_cuts.size() >= 8192)
        m_cuts.clear();   // a bound on what is kept; the next values are measured afresh
    if (fm.horizontalAdvance(text) <= limit) {
        m_cuts.insert(key, text);
        return text;
    }
    // Cut at the right, a character at a time, until what is left fits: the longest start
    // that fits, found by halving (widths grow with the length).
    int lo = 0, hi = text.size() - 1;
    // The search starts at size - 1 because the whole text is already known not to fit. lo ends as
    // the longest prefix whose width is within the limit.
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (fm.horizontalAdvance(text.left(mid)) <= limit)
            lo = mid;
        else
            hi = mid - 1;
    }
    // The cut never splits a surrogate pair; its high half is dropped too.
    if (lo > 0 && text.at(lo - 1).isHighSurrogate())
        --lo;
    const QString kept = text.left(lo);
    m_cuts.insert(key, kept);
    return kept;
}

// ------------------------------------------------------------------ the shared frame

void PageEngine::ReportPageHeader(double datePosition, double pageNumberEnd, bool titleOnDateLine)
{
    const double middle = GetPageWidth() / 2.0;
    // The rule and the date are filled here as well, for a header drawn without begin().
    if (m_rule.isEmpty())
        m_rule = RepeatChar(QLatin1Char('-'), 200);
    if (m_dateText.isEmpty())
        m_dateText = QStringLiteral("Date : ") + LongDateText(TodayText());
    // In order: a blank line, the rule, the company, the title, then the date with the page number
    // right-aligned to pageNumberEnd. The title shares the date line when asked, and a rule and
    // two blank lines close the header.
    CrLf();
    PrintCenter(m_rule, middle);
    CrLf();
    PrintCenter(m_company, middle);
    CrLf();
    PrintCenter(m_doc.title, middle);
    if (!titleOnDateLine)
        CrLf();
    PrintLeft(m_dateText, datePosition);
    PrintRight(QStringLiteral("Page : ") + QString::number(m_page), pageNumberEnd);
    CrLf();
    PrintCenter(m_rule, middle);
    CrLf();
    CrLf();
}

void PageEngine::RecordCounterFooter()
{
    CrLf();
    // Println puts both counters at the left margin after a blank line, reading the session's
    // counts at footer time.
    Println(QStringLiteral("     Records Processed : ") + QString::number(session().RecordsProcessed));
    Println(QStringLiteral("     Records Skipped   : ") + QString::number(session().RecordsSkipped));
}

} // namespace tamsel::reports
