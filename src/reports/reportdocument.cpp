#include "reports/reportdocument.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include "app/filesafety.h"
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>
#include <QHash>
#include <QSet>
#include <QTemporaryFile>
#include <cstring>

namespace tamsel::reports {

// Reports are laid out for a font with the widths of Arial 10 point, the usual default of a
// report engine: Liberation Sans has the same widths.  Without it DejaVu Sans stands in
// (wider: the texts are cut earlier in their cells).
QString defaultFontName()
{
    static const QString name = QFontDatabase::families().contains(QStringLiteral("Liberation Sans"))
                                    ? QStringLiteral("Liberation Sans")
                                    : QStringLiteral("DejaVu Sans");
    return name;
}

QFont ReportFont::qfont() const
{
    QFont f(family);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

// ------------------------------------------------------------------ painting

namespace {

QColor shadeColor(int percent)
{
    const int level = qBound(0, 255 - percent * 255 / 100, 255);
    return QColor(level, level, level);
}

struct DeviceFonts {
    const ReportDocument &doc;
    QPaintDevice *device;
    QVector<QFont> fonts;
    QVector<QFontMetricsF *> metrics;
    DeviceFonts(const ReportDocument &d, QPaintDevice *dev) : doc(d), device(dev)
    {
        const int n = qMax<int>(1, doc.fonts.size());
        fonts.resize(n);
        metrics.fill(nullptr, n);
    }
    ~DeviceFonts() { qDeleteAll(metrics); }
    const QFont &font(int i)
    {
        if (!metrics[i]) {
            fonts[i] = i < doc.fonts.size() ? doc.fonts[i].qfont() : ReportFont{defaultFontName()}.qfont();
            metrics[i] = new QFontMetricsF(fonts[i], device);
        }
        return fonts[i];
    }
    const QFontMetricsF &fm(int i)
    {
        font(i);
        return *metrics[i];
    }
};

} // namespace

void renderPage(const ReportDocument &doc, int index, QPainter &painter, double dpiX, double dpiY, QPointF origin)
{
    if (index < 0 || index >= doc.pages.size())
        return;
    DeviceFonts fonts(doc, painter.device());
    int currentFont = -1;
    const QPen pen(Qt::black, std::max(1.0, dpiX * 0.01));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);

    auto setFont = [&](int i) {
        if (i != currentFont) {
            painter.setFont(fonts.font(i));
            currentFont = i;
        }
    };
    auto baseline = [&](const DrawOp &op, double top) {
        const QFontMetricsF &fm = fonts.fm(op.font);
        const double height = op.h * dpiY;
        return top + (height - (fm.ascent() + fm.descent())) / 2.0 + fm.ascent();
    };
    auto drawAligned = [&](const DrawOp &op, double left, double right, double top) {
        if (op.text.isEmpty())
            return;
        setFont(op.font);
        double x = left;
        if (op.align != Justify::Left) {
            const double width = fonts.fm(op.font).horizontalAdvance(op.text);
            x = op.align == Justify::Right ? right - width : (left + right - width) / 2.0;
        }
        painter.drawText(QPointF(x, baseline(op, top)), op.text);
    };

    for (const DrawOp &op : doc.pages[index].ops) {
        const double x = origin.x() + op.x * dpiX;
        const double y = origin.y() + op.y * dpiY;
        switch (op.kind) {
        case DrawOp::Text:
            // Left: starts at x; right: ends at x; centre: centred on x.
            drawAligned(op, x, x, y);
            break;
        case DrawOp::Cell: {
            const QRectF r(x, y, op.w * dpiX, op.h * dpiY);
            if (op.shade > 0)
                painter.fillRect(r, shadeColor(op.shade));
            if (op.boxBits == BoxAll) {
                painter.drawRect(r);
            } else if (op.boxBits) {
                if (op.boxBits & BoxLeft) painter.drawLine(r.topLeft(), r.bottomLeft());
                if (op.boxBits & BoxRight) painter.drawLine(r.topRight(), r.bottomRight());
                if (op.boxBits & BoxTop) painter.drawLine(r.topLeft(), r.topRight());
                if (op.boxBits & BoxBottom) painter.drawLine(r.bottomLeft(), r.bottomRight());
            }
            const double m = op.margin * dpiX;
            drawAligned(op, r.left() + m, r.right() - m, y);
            break;
        }
        case DrawOp::Line:
            painter.drawLine(QPointF(x, y), QPointF(x + op.w * dpiX, y + op.h * dpiY));
            break;
        case DrawOp::Rect:
            painter.fillRect(QRectF(x, y, op.w * dpiX, op.h * dpiY), shadeColor(op.shade));
            break;
        }
    }
}

bool renderToPaintDevice(const ReportDocument &doc, QPagedPaintDevice &device, PageRange range,
                         const PageProgress &progress)
{
    const auto orientation = doc.orientation == Orientation::Portrait ? QPageLayout::Portrait
                                                                      : QPageLayout::Landscape;
    const QPageSize sheet = doc.paper == PaperSize::letter() ? QPageSize(QPageSize::Letter)
                            : doc.paper == PaperSize::a4()   ? QPageSize(QPageSize::A4)
                                                             : QPageSize(QSizeF(doc.paper.width, doc.paper.height),
                                                                         QPageSize::Inch, QString(), QPageSize::ExactMatch);
    QPageLayout layout(sheet, orientation, QMarginsF(0, 0, 0, 0));
    layout.setMode(QPageLayout::FullPageMode);
    if (!device.setPageLayout(layout)) {
        // A printer with hardware margins: keep its margins, take the sheet and orientation.
        device.setPageSize(sheet);
        device.setPageOrientation(orientation);
    }
    const int first = range.first(doc);
    const int last = range.last(doc);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const double dpiX = device.logicalDpiX();
    const double dpiY = device.logicalDpiY();
    QPointF origin;
    const QPageLayout used = device.pageLayout();
    if (used.mode() != QPageLayout::FullPageMode)
        origin = -QPointF(used.paintRectPixels(int(dpiX)).topLeft());
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int p = first; p <= last; ++p) {
        if (progress && !progress(p))
            break;
        if (p > first)
            device.newPage();
        renderPage(doc, p - 1, painter, dpiX, dpiY, origin);
    }
    painter.end();
    return true;
}

bool drawPdf(const ReportDocument &doc, QIODevice *device, PageRange range, const PageProgress &progress)
{
    QPdfWriter writer(device);
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("Tamsel"));
    writer.setResolution(1200);
    return renderToPaintDevice(doc, writer, range, progress);
}

bool writePdf(const ReportDocument &doc, const QString &fileName, QString *error, PageRange range,
              const PageProgress &progress)
{
    // The document goes to a file beside the target and takes its place once whole: a failed
    // write (a full disk) is reported and leaves any old file as it was.
    OutputFile file(fileName);
    if (!file.open()) {
        if (error)
            *error = file.error();
        return false;
    }
    bool stopped = false;   // the caller stopped before a page: the file is cut short
    const PageProgress goOn = [&](int page) {
        stopped = progress && !progress(page);
        return !stopped;
    };
    const bool rendered = drawPdf(doc, file.device(), range, goOn);
    if (stopped) {
        file.cancel();   // a file cut short is no report: any earlier file of the name is kept
        return false;
    }
    if (!rendered) {
        file.cancel();
        if (error)
            *error = QStringLiteral("Cannot write \"%1\": the pages could not be drawn.").arg(fileName);
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.error();
        return false;
    }
    return true;
}

// ------------------------------------------------------------------ plain text

namespace {

// The text grid gives every character the PDF shows a column of its own.  A place on the
// sheet (an inch position) has its natural column, 10 to the inch, plus a shift: wherever a
// text or a cell's value needs more columns than its inches give, the places right of it are
// shifted further right, on every line of the pages written, so the columns stay lined up and
// nothing is cut.  The shifts never fall from left to right.
//
// The grid takes the pages one at a time (take), gathering the places and what the characters
// need of them; settle() then works out the shifts once, and pageText lays out any page taken.
// What it gathers grows with the places of the layout, not with the pages.
class TextGrid {
public:
    explicit TextGrid(double pageWidth);
    void take(const ReportPage &page);
    void settle();
    QString pageText(const ReportPage &page) const;
    // The operations a page's text is made of (a text or cell that shows something).
    static bool shows(const DrawOp &op);

private:
    // Places are named by their key (the inch position in ten-thousandths) while pages are
    // taken, and by their index in the sorted places once settled: the order is the same.
    struct Item {
        int row = 0;
        qint64 startAt = 0, endAt = 0;   // the places its ends hang on
        int startCol = 0, endCol = 0;    // its natural columns: [startCol, endCol)
        bool text = false;               // a text (kept one blank from its neighbours), not a cell
    };
    static qint64 placeKey(double inches) { return std::llround(inches * 10000.0); }
    int placeOf(qint64 key) const;
    // The item an operation makes; false for one that shows nothing or is a rule.
    bool itemOf(const DrawOp &op, Item &item) const;
    bool isRule(const DrawOp &op) const;
    int shift(int place) const { return m_shift[size_t(place)]; }
    void need(qint64 a, qint64 b, int k);

    int m_columns = 0;                // the sheet's natural width in columns
    double m_pageWidth = 0;
    QSet<qint64> m_taken;             // the places met so far
    QHash<qint64, int> m_least;       // the least shift of a place (nothing left of the sheet)
    // "The shift at place b is at least the shift at place a plus k" (a left of b), the largest
    // k of each pair kept.
    QHash<QPair<qint64, qint64>, int> m_needs;
    std::vector<Item> m_items;        // the page being taken
    std::vector<qint64> m_places;     // sorted, once settled
    std::vector<int> m_shift;
};

int naturalStart(const DrawOp &op)
{
    const double x = op.x * TextColumnsPerInch;
    const int len = int(op.text.size());
    return int(op.align == Justify::Left    ? std::lround(x)
               : op.align == Justify::Right ? std::lround(x) - len
                                            : std::lround(x - len / 2.0));
}

double cellLeft(const DrawOp &op) { return double(op.x) + double(op.margin); }
double cellRight(const DrawOp &op) { return double(op.x) + double(op.w) - double(op.margin); }
int cellFrom(const DrawOp &op) { return int(std::ceil(cellLeft(op) * TextColumnsPerInch - 1e-6)); }
int cellTo(const DrawOp &op) { return int(std::floor(cellRight(op) * TextColumnsPerInch + 1e-6)); }

long textRow(const DrawOp &op) { return std::lround((op.y - PageGeometry::TopMargin) * TextLinesPerInch); }

bool TextGrid::shows(const DrawOp &op)
{
    return (op.kind == DrawOp::Text || op.kind == DrawOp::Cell) && !op.text.isEmpty() && textRow(op) >= 0;
}

// A rule across the sheet (the header's dashes) is wider than the sheet in the PDF too: it is
// drawn across the whole width of the text page.
bool TextGrid::isRule(const DrawOp &op) const
{
    if (op.kind != DrawOp::Text || op.text.size() <= m_columns)
        return false;
    const QChar c = op.text.at(0);
    for (QChar ch : op.text)
        if (ch != c)
            return false;
    return true;
}

int TextGrid::placeOf(qint64 key) const
{
    const auto it = std::lower_bound(m_places.begin(), m_places.end(), key);
    return int(it - m_places.begin());
}

bool TextGrid::itemOf(const DrawOp &op, Item &item) const
{
    if (!shows(op) || isRule(op))
        return false;
    item.row = int(textRow(op));
    if (op.kind == DrawOp::Text) {
        item.text = true;
        item.startAt = item.endAt = placeKey(op.x);
        item.startCol = naturalStart(op);
        item.endCol = item.startCol + int(op.text.size());
    } else {
        if (cellRight(op) <= cellLeft(op))
            return false;   // no room inside the margins: the PDF shows nothing either
        item.startAt = placeKey(cellLeft(op));
        item.endAt = placeKey(cellRight(op));
        item.startCol = cellFrom(op);
        item.endCol = cellTo(op);
    }
    return true;
}

TextGrid::TextGrid(double pageWidth)
    : m_columns(int(std::lround(pageWidth * TextColumnsPerInch))), m_pageWidth(pageWidth)
{
    // The sheet's left and right edges.
    m_taken.insert(placeKey(0));
    m_taken.insert(placeKey(m_pageWidth));
}

void TextGrid::need(qint64 a, qint64 b, int k)
{
    if (a >= b)
        return;   // two things hung on one place overlap in the PDF as well
    auto it = m_needs.find({a, b});
    if (it == m_needs.end())
        m_needs.insert({a, b}, k);
    else if (*it < k)
        *it = k;
}

void TextGrid::take(const ReportPage &page)
{
    std::vector<Item> &items = m_items;   // the page's items, kept for the next page's use
    items.clear();
    for (const DrawOp &op : page.ops) {
        if (!shows(op))
            continue;
        if (op.kind == DrawOp::Text) {
            m_taken.insert(placeKey(op.x));
        } else {
            m_taken.insert(placeKey(cellLeft(op)));
            m_taken.insert(placeKey(cellRight(op)));
        }
        Item item;
        if (!itemOf(op, item))
            continue;
        // A cell's value fits between its margins; nothing starts left of the sheet.
        if (!item.text)
            need(item.startAt, item.endAt, int(op.text.size()) - (item.endCol - item.startCol));
        if (item.startCol < 0) {
            int &least = m_least[item.startAt];
            least = std::max(least, -item.startCol);
        }
        items.push_back(item);
    }
    // On each line, a thing starts after the thing left of it ends (a text a blank apart); the
    // things further left are kept apart through it.
    std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) {
        if (a.row != b.row)
            return a.row < b.row;
        return a.startAt != b.startAt ? a.startAt < b.startAt : a.startCol < b.startCol;
    });
    size_t lineStart = 0;
    for (size_t j = 1; j < items.size(); ++j) {
        const Item &b = items[j];
        if (b.row != items[j - 1].row) {
            lineStart = j;
            continue;
        }
        for (size_t i = j; i-- > lineStart;) {
            const Item &a = items[i];
            if (a.endAt < b.startAt) {
                need(a.endAt, b.startAt, a.endCol + ((a.text || b.text) ? 1 : 0) - b.startCol);
                break;
            }
        }
    }
}

void TextGrid::settle()
{
    m_places.assign(m_taken.cbegin(), m_taken.cend());
    std::sort(m_places.begin(), m_places.end());
    const size_t n = m_places.size();
    std::vector<std::vector<std::pair<int, int>>> into(n);
    for (auto it = m_needs.cbegin(); it != m_needs.cend(); ++it)
        into[size_t(placeOf(it.key().second))].push_back({placeOf(it.key().first), it.value()});
    std::vector<int> least(n, 0);
    for (auto it = m_least.cbegin(); it != m_least.cend(); ++it)
        least[size_t(placeOf(it.key()))] = it.value();
    m_shift.assign(n, 0);
    for (size_t b = 0; b < n; ++b) {
        int s = std::max(b > 0 ? m_shift[b - 1] : 0, least[b]);
        for (const auto &[a, k] : into[b])
            s = std::max(s, m_shift[size_t(a)] + k);
        m_shift[b] = s;
    }
}

void putText(QString &row, int col, const QString &text)
{
    // Writes text starting at col, the row made longer when it needs to be; nothing is written
    // left of the first column.
    const int end = col + int(text.size());
    if (end > row.size())
        row.append(QString(end - row.size(), QLatin1Char(' ')));
    const int skip = col < 0 ? std::min(-col, int(text.size())) : 0;
    if (skip < text.size())
        std::copy(text.cbegin() + skip, text.cend(), row.begin() + (col + skip));
}

QString TextGrid::pageText(const ReportPage &page) const
{
    const int width = m_columns + shift(placeOf(placeKey(m_pageWidth)));
    QStringList rows;
    for (const DrawOp &op : page.ops) {
        if (!shows(op))
            continue;
        const long r = textRow(op);
        while (rows.size() <= r)
            rows.append(QString(width, QLatin1Char(' ')));
        QString &row = rows[r];
        if (isRule(op)) {
            putText(row, 0, QString(width, op.text.at(0)));
            continue;
        }
        Item item;
        if (!itemOf(op, item))
            continue;
        const int from = item.startCol + shift(placeOf(item.startAt));
        if (item.text) {
            putText(row, from, op.text);
            continue;
        }
        const int to = item.endCol + shift(placeOf(item.endAt));
        const int len = int(op.text.size());
        int start = from;
        if (op.align == Justify::Right)
            start = to - len;
        else if (op.align == Justify::Center)
            start = from + (to - from - len) / 2;
        putText(row, std::max(start, from), op.text);
    }
    QString out;
    int lastNonEmpty = -1;
    for (int i = 0; i < rows.size(); ++i) {
        int n = rows[i].size();
        while (n > 0 && rows[i][n - 1] == QLatin1Char(' '))
            --n;
        rows[i].truncate(n);
        if (n > 0)
            lastNonEmpty = i;
    }
    for (int i = 0; i <= lastNonEmpty; ++i) {
        out += rows[i];
        out += QLatin1Char('\n');
    }
    return out;
}

// The pages of a range as the text grid needs them.
bool inRange(const PageRange &range, int number)
{
    return number >= (range.from > 0 ? range.from : 1) && (range.to <= 0 || number <= range.to);
}

QString pagesAsText(const ReportDocument &doc, PageRange range)
{
    QString out;
    const int first = range.first(doc);
    const int last = range.last(doc);
    if (first > last)
        return out;
    TextGrid grid(doc.pageWidth());
    for (int p = first; p <= last; ++p)
        grid.take(doc.pages[p - 1]);
    grid.settle();
    for (int p = first; p <= last; ++p) {
        if (p > first)
            out += QLatin1Char('\f');
        out += grid.pageText(doc.pages[p - 1]);
    }
    return out;
}

} // namespace

QString toPlainText(const ReportDocument &doc, PageRange range)
{
    // The text's first line is the top margin's; a page drawn above it (a sheet of labels) is
    // moved down as a whole so that nothing it shows is left out.
    float top = float(PageGeometry::TopMargin);
    for (const ReportPage &page : doc.pages)
        for (const DrawOp &op : page.ops)
            if ((op.kind == DrawOp::Text || op.kind == DrawOp::Cell) && !op.text.isEmpty())
                top = std::min(top, op.y);
    if (top < float(PageGeometry::TopMargin)) {
        ReportDocument moved = doc;
        const float by = float(PageGeometry::TopMargin) - top;
        for (ReportPage &page : moved.pages)
            for (DrawOp &op : page.ops)
                op.y += by;
        return pagesAsText(moved, range);
    }
    return pagesAsText(doc, range);
}

bool writeText(const ReportDocument &doc, const QString &fileName, QString *error, PageRange range)
{
    OutputFile file(fileName);
    if (!file.open() || !file.write(toPlainText(doc, range).toUtf8()) || !file.commit()) {
        if (error)
            *error = file.error();
        return false;
    }
    return true;
}

// ------------------------------------------------------------------ the text fed page by page

// A page kept: its length in bytes, then each operation the text shows: kind, alignment, x,
// y, width and margin (floats as drawn), the text's length in UTF-16 units and the units.
struct TextPages::Impl {
    Impl(Orientation o, PageRange r, qint64 limit)
        : pageWidth(PageGeometry::pageWidth(o)), grid(pageWidth), range(r), memoryLimit(limit)
    {
        static_assert(sizeof(DrawOp::x) == 4 && sizeof(DrawOp::margin) == 4);
        memory.reserve(qsizetype(std::min(limit, DefaultMemoryLimit)) + (1 << 16));
    }
    double pageWidth;
    TextGrid grid;
    PageRange range;
    qint64 memoryLimit;
    float top = float(PageGeometry::TopMargin);   // the highest text on any page
    int seen = 0;
    int kept = 0;
    QByteArray memory;                       // pages not yet in the file
    std::unique_ptr<QTemporaryFile> file;    // the pages beyond the memory limit
    QString failure;

    static constexpr qsizetype OpHeader = 22;   // kind, alignment, x, y, width, margin, length
    template <typename T> static void put(QByteArray &out, T value)
    {
        out.append(reinterpret_cast<const char *>(&value), sizeof value);
    }
    template <typename T> static bool get(const char *&at, const char *end, T &value)
    {
        if (end - at < qptrdiff(sizeof value))
            return false;
        std::memcpy(&value, at, sizeof value);
        at += sizeof value;
        return true;
    }
    // What a page keeps: every text, also one drawn above the top margin (a sheet of labels),
    // which moves the pages down as a whole when the text is written.
    static bool keeps(const DrawOp &op)
    {
        return (op.kind == DrawOp::Text || op.kind == DrawOp::Cell) && !op.text.isEmpty();
    }
    void keep(const ReportPage &page);
    bool spill();
    bool readPage(const char *&at, const char *end, ReportPage &page) const;
};

void TextPages::Impl::keep(const ReportPage &page)
{
    const qsizetype start = memory.size();
    put(memory, quint32(0));
    for (const DrawOp &op : page.ops) {
        if (!keeps(op))
            continue;
        const qsizetype textBytes = op.text.size() * qsizetype(sizeof(char16_t));
        const qsizetype at = memory.size();
        memory.resize(at + OpHeader + textBytes);
        char *out = memory.data() + at;
        const quint8 kind = quint8(op.kind), align = quint8(op.align);
        const quint32 length = quint32(op.text.size());
        std::memcpy(out, &kind, 1);
        std::memcpy(out + 1, &align, 1);
        std::memcpy(out + 2, &op.x, 4);
        std::memcpy(out + 6, &op.y, 4);
        std::memcpy(out + 10, &op.w, 4);
        std::memcpy(out + 14, &op.margin, 4);
        std::memcpy(out + 18, &length, 4);
        std::memcpy(out + OpHeader, op.text.utf16(), size_t(textBytes));
    }
    const quint32 length = quint32(memory.size() - start - qsizetype(sizeof(quint32)));
    std::memcpy(memory.data() + start, &length, sizeof length);
    if (memory.size() > memoryLimit)
        spill();
}

bool TextPages::Impl::spill()
{
    if (!failure.isEmpty())
        return false;
    if (!file) {
        file = std::make_unique<QTemporaryFile>();
        if (!file->open()) {
            failure = QStringLiteral("A temporary file for the report's pages could not be made: %1").arg(file->errorString());
            return false;
        }
    }
    if (file->write(memory) != memory.size()) {
        failure = QStringLiteral("The report's pages could not be kept in a temporary file: %1").arg(file->errorString());
        return false;
    }
    memory.resize(0);   // the buffer is kept for the next pages
    return true;
}

bool TextPages::Impl::readPage(const char *&at, const char *end, ReportPage &page) const
{
    page.ops.clear();
    while (at < end) {
        DrawOp op;
        quint8 kind = 0, align = 0;
        quint32 length = 0;
        if (!get(at, end, kind) || !get(at, end, align) || !get(at, end, op.x) || !get(at, end, op.y) ||
            !get(at, end, op.w) || !get(at, end, op.margin) || !get(at, end, length) ||
            end - at < qptrdiff(length) * qptrdiff(sizeof(char16_t)))
            return false;
        op.kind = kind;
        op.align = Justify(align);
        op.text = QString(reinterpret_cast<const QChar *>(at), qsizetype(length));
        at += qptrdiff(length) * qptrdiff(sizeof(char16_t));
        page.ops.append(std::move(op));
    }
    return true;
}

TextPages::TextPages(Orientation orientation, PageRange range, qint64 memoryLimit)
    : d(std::make_unique<Impl>(orientation, range, memoryLimit))
{
}

TextPages::~TextPages() = default;

void TextPages::page(const ReportDocument &frame, int number, const ReportPage &page)
{
    if (d->seen++ == 0 && frame.pageWidth() != d->pageWidth) {
        d->pageWidth = frame.pageWidth();   // a sheet other than Letter
        d->grid = TextGrid(d->pageWidth);
    }
    for (const DrawOp &op : page.ops)
        if (Impl::keeps(op))
            d->top = std::min(d->top, op.y);
    if (!inRange(d->range, number) || !d->failure.isEmpty())
        return;
    d->grid.take(page);
    d->keep(page);
    ++d->kept;
}

int TextPages::pagesSeen() const { return d->seen; }

bool TextPages::spilled() const { return bool(d->file); }

bool TextPages::write(const std::function<bool(const QByteArray &)> &put, QString *error)
{
    auto failed = [&](const QString &text) {
        if (error && !text.isEmpty())
            *error = text;
        return false;
    };
    if (d->file && !d->spill())
        return failed(d->failure);
    if (!d->failure.isEmpty())
        return failed(d->failure);
    const QString unreadable = QStringLiteral("The report's pages could not be read back from their temporary file.");
    // Pages drawn above the top margin move down as a whole, as toPlainText moves them.
    const float by = d->top < float(PageGeometry::TopMargin) ? float(PageGeometry::TopMargin) - d->top : 0.0f;
    ReportPage page;
    bool useFailed = false;
    // Reads the kept pages back in order and hands each to use; false when one could not be
    // read back or use said no (useFailed tells which).
    auto eachPage = [&](const std::function<bool(const ReportPage &)> &use) {
        useFailed = false;
        auto one = [&](const char *at, const char *end) {
            if (!d->readPage(at, end, page))
                return false;
            if (by > 0)
                for (DrawOp &op : page.ops)
                    op.y += by;
            useFailed = !use(page);
            return !useFailed;
        };
        if (d->file) {
            if (!d->file->seek(0))
                return false;
            QByteArray chunk;
            for (int p = 0; p < d->kept; ++p) {
                quint32 length = 0;
                if (d->file->read(reinterpret_cast<char *>(&length), sizeof length) != qint64(sizeof length))
                    return false;
                chunk.resize(qsizetype(length));
                if (d->file->read(chunk.data(), length) != qint64(length))
                    return false;
                if (!one(chunk.constData(), chunk.constData() + chunk.size()))
                    return false;
            }
            return true;
        }
        const char *at = d->memory.constData();
        const char *end = at + d->memory.size();
        for (int p = 0; p < d->kept; ++p) {
            quint32 length = 0;
            if (!Impl::get(at, end, length) || end - at < qptrdiff(length))
                return false;
            if (!one(at, at + length))
                return false;
            at += length;
        }
        return true;
    };
    if (by > 0) {
        // The pages were taken as drawn: take them again as they will be written.
        d->grid = TextGrid(d->pageWidth);
        if (!eachPage([&](const ReportPage &moved) {
                d->grid.take(moved);
                return true;
            }))
            return failed(unreadable);
    }
    d->grid.settle();
    int written = 0;
    if (!eachPage([&](const ReportPage &moved) {
            QByteArray bytes = d->grid.pageText(moved).toUtf8();
            if (written++ > 0)
                bytes.prepend('\f');
            return put(bytes);
        }))
        return failed(useFailed ? QString() : unreadable);
    return true;
}

bool writeText(TextPages &pages, const QString &fileName, QString *error)
{
    OutputFile file(fileName);
    QString failure;
    if (!file.open() || !pages.write([&](const QByteArray &bytes) { return file.write(bytes); }, &failure) ||
        !file.commit()) {
        file.cancel();
        if (error)
            *error = failure.isEmpty() ? file.error() : failure;
        return false;
    }
    return true;
}

// ------------------------------------------------------------------ recording

QStringList toRecording(const ReportDocument &doc)
{
    static const char *justify[] = {"L", "R", "C"};
    auto num = [](double v) { return QString::number(v, 'f', 2); };
    auto quote = [](const QString &t) { return QLatin1Char('"') + t + QLatin1Char('"'); };
    QStringList out;
    for (int p = 0; p < doc.pages.size(); ++p) {
        out << QStringLiteral("page %1").arg(p + 1);
        for (const DrawOp &op : doc.pages[p].ops) {
            const QString line = QStringLiteral("%1").arg(op.line, 3);
            const char *j = justify[int(op.align)];
            switch (op.kind) {
            case DrawOp::Text:
                out << QStringLiteral("%1 text %2 %3 %4").arg(line, QLatin1String(j), num(op.x), quote(op.text));
                break;
            case DrawOp::Cell:
                out << QStringLiteral("%1 cell %2 w%3 m%4 box%5 shade%6 %7 %8")
                           .arg(line, num(op.x), num(op.w), num(op.margin))
                           .arg(op.boxBits)
                           .arg(op.shade)
                           .arg(QLatin1String(j), quote(op.text));
                break;
            case DrawOp::Line:
                out << QStringLiteral("%1 line %2 w%3 h%4").arg(line, num(op.x), num(op.w), num(op.h));
                break;
            case DrawOp::Rect:
                out << QStringLiteral("%1 rect %2 w%3 h%4 shade%5")
                           .arg(line, num(op.x), num(op.w), num(op.h))
                           .arg(op.shade);
                break;
            }
        }
    }
    return out;
}

} // namespace tamsel::reports
