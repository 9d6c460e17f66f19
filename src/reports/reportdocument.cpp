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
#include <cmath>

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
    QPageLayout layout(QPageSize(QPageSize::Letter), orientation, QMarginsF(0, 0, 0, 0));
    layout.setMode(QPageLayout::FullPageMode);
    if (!device.setPageLayout(layout)) {
        // A printer with hardware margins: keep its margins, take the sheet and orientation.
        device.setPageSize(QPageSize(QPageSize::Letter));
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

void putText(QString &row, int col, const QString &text, int from = 0, int to = -1)
{
    // Writes text starting at col, keeping only the part within [from, to) (the row when to < 0).
    if (to < 0 || to > row.size())
        to = row.size();
    from = std::max(from, 0);
    for (int i = 0; i < text.size(); ++i) {
        const int c = col + i;
        if (c >= from && c < to)
            row[c] = text[i];
    }
}

QString pageText(const ReportDocument &doc, const ReportPage &page)
{
    const int cols = int(std::lround(doc.pageWidth() * TextColumnsPerInch));
    QStringList rows;
    for (const DrawOp &op : page.ops) {
        if (op.kind != DrawOp::Text && op.kind != DrawOp::Cell)
            continue;
        if (op.text.isEmpty())
            continue;
        const long r = std::lround((op.y - PageGeometry::TopMargin) * TextLinesPerInch);
        if (r < 0)
            continue;
        while (rows.size() <= r)
            rows.append(QString(cols, QLatin1Char(' ')));
        QString &row = rows[r];
        const int len = op.text.size();
        if (op.kind == DrawOp::Text) {
            const double x = op.x * TextColumnsPerInch;
            long start = op.align == Justify::Left    ? std::lround(x)
                         : op.align == Justify::Right ? std::lround(x) - len
                                                      : std::lround(x - len / 2.0);
            putText(row, int(start), op.text);
        } else {
            const int from = int(std::ceil((op.x + op.margin) * TextColumnsPerInch - 1e-6));
            const int to = int(std::floor((op.x + op.w - op.margin) * TextColumnsPerInch + 1e-6));
            if (to <= from)
                continue;
            const QString cut = op.text.left(to - from);
            int start = from;
            if (op.align == Justify::Right)
                start = to - cut.size();
            else if (op.align == Justify::Center)
                start = from + (to - from - cut.size()) / 2;
            putText(row, start, cut, from, to);
        }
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

} // namespace

QString toPlainText(const ReportDocument &doc, PageRange range)
{
    QString out;
    const int first = range.first(doc);
    const int last = range.last(doc);
    for (int p = first; p <= last; ++p) {
        if (p > first)
            out += QLatin1Char('\f');
        out += pageText(doc, doc.pages[p - 1]);
    }
    return out;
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
