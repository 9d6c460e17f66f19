/*
 * Shows a finished ReportDocument in a dialog. A PreviewPageView inside a scroll area paints one
 * cached page image, and two InchRulers, placed by the view's position, follow the scrolling.
 * Every paging action (the buttons and the spin box) goes through showPage, and every zoom action
 * goes through setZoom; both refresh the controls and the view. pageImage repaints the page only
 * when the page or the zoom has changed. Printing and saving pass the document to printDocument,
 * writePdf or writeText, and WidgetReportPresenter and executeReport connect this window and a
 * printer to runReport.
 */
#include "reports/reportpreview_ui.h"
#include <QGuiApplication>
#include <QScreen>

#include "reports/outputoptions_ui.h"
#include "reports/reportstatus_ui.h"

#include "app/qtdialogs_ui.h"
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace tamsel::reports {

// ------------------------------------------------------------------ the page and the rulers

class PreviewPageView : public QWidget {
public:
    explicit PreviewPageView(ReportPreviewWindow *window) : QWidget(window), m_window(window)
    {
        setObjectName(QStringLiteral("pageView"));
        // The view covers itself entirely with the page image, so Qt need not clear its background
        // before each paint.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    // Sizes the widget to the page at the current zoom so the scroll area's scroll bars span the
    // whole page; e.g. a page 8.5 inches wide at 96 dpi and 100% is 816 pixels.
    void resizeToPage()
    {
        const double ppi = m_window->pixelsPerInch();
        setFixedSize(int(std::lround(m_window->m_doc.pageWidth() * ppi)),
                     int(std::lround(m_window->m_doc.pageHeight() * ppi)));
    }
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The cached image is drawn at 1:1 and matches the widget's size, because both are sized
        // from pixelsPerInch and the page dimensions.
        p.drawImage(0, 0, m_window->pageImage());
    }
private:
    ReportPreviewWindow *m_window;
};

// Marks eighths of an inch along one edge of the page, lined up with wherever the page view
// currently sits inside the scroll area.
class InchRuler : public QWidget {
public:
    InchRuler(Qt::Orientation orientation, ReportPreviewWindow *window)
        : QWidget(window), m_orientation(orientation), m_window(window)
    {
        if (orientation == Qt::Horizontal)
            setFixedHeight(22);
        else
            setFixedWidth(28);
    }
    Qt::Orientation orientation() const { return m_orientation; }
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        p.setPen(palette().windowText().color());
        // The page's top-left corner relative to this ruler, with both mapped into the window, so
        // scrolling or centring the view shifts the ticks with it.
        const QPoint origin = m_window->m_view->mapTo(m_window, QPoint(0, 0)) - mapTo(m_window, QPoint(0, 0));
        const double ppi = m_window->pixelsPerInch();
        const bool horizontal = m_orientation == Qt::Horizontal;
        const double inches = horizontal ? m_window->m_doc.pageWidth() : m_window->m_doc.pageHeight();
        const int start = horizontal ? origin.x() : origin.y();
        const int depth = horizontal ? height() : width();
        QFont f = font();
        f.setPixelSize(9);
        p.setFont(f);
        // Counts eighths up to and including the page length; e.g. 11 inches gives eighths 0 to
        // 88.
        for (int eighth = 0; eighth <= int(inches * 8); ++eighth) {
            const int pos = start + int(std::lround(eighth * ppi / 8.0));
            // Whole inches get the full depth, halves a half, quarters a third and the remaining
            // eighths a fifth; e.g. a 22-pixel ruler gives ticks of 22, 11, 7 and 4 pixels.
            const int tick = eighth % 8 == 0 ? depth : eighth % 4 == 0 ? depth / 2 : eighth % 2 == 0 ? depth / 3 : depth / 5;
            if (horizontal)
                p.drawLine(pos, depth - tick, pos, depth);
            else
                p.drawLine(depth - tick, pos, depth, pos);
            // Each whole inch except 0 is numbered beside its tick.
            if (eighth % 8 == 0 && eighth > 0) {
                const QString n = QString::number(eighth / 8);
                if (horizontal)
                    p.drawText(pos + 2, 10, n);
                else
                    p.drawText(2, pos + 10, n);
            }
        }
    }
private:
    Qt::Orientation m_orientation;
    ReportPreviewWindow *m_window;
};

// ------------------------------------------------------------------ the window

namespace {
QToolButton *toolButton(QWidget *parent, const QString &name, const QString &text, const QString &tip)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    return b;
}
} // namespace

// Builds the toolbar, then the scroll area holding the page view, then a grid with the top ruler
// above the scroll area and the left ruler beside it, and finally wires each control to its slot.
ReportPreviewWindow::ReportPreviewWindow(const ReportDocument &doc, const QString &jobTitle, QWidget *parent)
    : QDialog(parent), m_doc(doc), m_jobTitle(jobTitle)
{
    setWindowTitle(QStringLiteral("Tamsel Report Preview"));
    setObjectName(QStringLiteral("ReportPreviewWindow"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);

    auto *bar = new QHBoxLayout;
    firstButton = toolButton(this, QStringLiteral("firstButton"), tr("|<"), tr("First page"));
    priorButton = toolButton(this, QStringLiteral("priorButton"), tr("<"), tr("Prior page"));
    pageSpin = new QSpinBox(this);
    pageSpin->setObjectName(QStringLiteral("pageSpin"));
    // At least 1, so an empty document still gives the spin box a valid range; showPage clamps to
    // the same bound.
    pageSpin->setRange(1, std::max(1, pageCount()));
    pageCountLabel = new QLabel(tr("of %1").arg(pageCount()), this);
    pageCountLabel->setObjectName(QStringLiteral("pageCountLabel"));
    nextButton = toolButton(this, QStringLiteral("nextButton"), tr(">"), tr("Next page"));
    lastButton = toolButton(this, QStringLiteral("lastButton"), tr(">|"), tr("Last page"));
    zoomOutButton = toolButton(this, QStringLiteral("zoomOutButton"), tr("-"), tr("Zoom out"));
    zoomLabel = new QLabel(this);
    zoomLabel->setObjectName(QStringLiteral("zoomLabel"));
    zoomLabel->setMinimumWidth(48);
    zoomLabel->setAlignment(Qt::AlignCenter);
    zoomInButton = toolButton(this, QStringLiteral("zoomInButton"), tr("+"), tr("Zoom in"));
    zoomFitButton = toolButton(this, QStringLiteral("zoomFitButton"), tr("Fit"), tr("Whole page"));
    printButton = toolButton(this, QStringLiteral("printButton"), tr("Print"), tr("Print the report"));
    saveButton = toolButton(this, QStringLiteral("saveButton"), tr("Save"), tr("Save the report to a file"));
    closeButton = toolButton(this, QStringLiteral("closeButton"), tr("Close"), tr("Close the preview"));
    for (QWidget *w : std::initializer_list<QWidget *>{firstButton, priorButton, pageSpin, pageCountLabel, nextButton,
                                                       lastButton, zoomOutButton, zoomLabel, zoomInButton,
                                                       zoomFitButton, printButton, saveButton})
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(closeButton);

    m_view = new PreviewPageView(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("pageScroll"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setWidget(m_view);
    topRuler = new InchRuler(Qt::Horizontal, this);
    topRuler->setObjectName(QStringLiteral("topRuler"));
    leftRuler = new InchRuler(Qt::Vertical, this);
    leftRuler->setObjectName(QStringLiteral("leftRuler"));

    auto *grid = new QGridLayout;
    grid->setSpacing(0);
    grid->addWidget(topRuler, 0, 1);
    grid->addWidget(leftRuler, 1, 0);
    grid->addWidget(m_scroll, 1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(grid, 1);

    connect(firstButton, &QToolButton::clicked, this, &ReportPreviewWindow::firstPage);
    connect(priorButton, &QToolButton::clicked, this, &ReportPreviewWindow::priorPage);
    connect(nextButton, &QToolButton::clicked, this, &ReportPreviewWindow::nextPage);
    connect(lastButton, &QToolButton::clicked, this, &ReportPreviewWindow::lastPage);
    // Reaches showPage only from user edits, because updateControls blocks the spin box's signals
    // while it sets the value.
    connect(pageSpin, &QSpinBox::valueChanged, this, &ReportPreviewWindow::showPage);
    connect(zoomInButton, &QToolButton::clicked, this, &ReportPreviewWindow::zoomIn);
    connect(zoomOutButton, &QToolButton::clicked, this, &ReportPreviewWindow::zoomOut);
    connect(zoomFitButton, &QToolButton::clicked, this, &ReportPreviewWindow::zoomToFit);
    connect(printButton, &QToolButton::clicked, this, &ReportPreviewWindow::print);
    connect(saveButton, &QToolButton::clicked, this, &ReportPreviewWindow::save);
    connect(closeButton, &QToolButton::clicked, this, &QDialog::accept);
    // The rulers' origin depends on the view's position, so they repaint whenever a scroll bar
    // moves or its range changes after a resize or zoom.
    connect(m_scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this, &ReportPreviewWindow::updateRulers);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &ReportPreviewWindow::updateRulers);
    connect(m_scroll->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &ReportPreviewWindow::updateRulers);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, &ReportPreviewWindow::updateRulers);

    // Sizes the view before its first paint; m_page starts at 1 and m_zoom at 1.0.
    m_view->resizeToPage();
    updateControls();
}

ReportPreviewWindow::~ReportPreviewWindow() = default;

void ReportPreviewWindow::prepareMaximised()
{
    // Each opening starts again at 100% on the first page.
    setZoom(1.0);
    showPage(1);
    // Fill the screen's working area as well: without a window manager (or with one that
    // ignores the request) the maximised state alone leaves the window at its own size.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
}

void ReportPreviewWindow::openMaximised()
{
    prepareMaximised();
    show();
}

int ReportPreviewWindow::execMaximised()
{
    prepareMaximised();
    return exec();
}

double ReportPreviewWindow::pixelsPerInch() const
{
    // The horizontal logical DPI alone serves both directions of the page.
    return logicalDpiX() * m_zoom;
}

QImage ReportPreviewWindow::pageImage()
{
    // Only the page on show is painted, and only when it or the zoom changes.
    if (m_cachePage != m_page || m_cacheZoom != m_zoom || m_cache.isNull()) {
        const double ppi = pixelsPerInch();
        const int w = std::max(1, int(std::lround(m_doc.pageWidth() * ppi)));
        const int h = std::max(1, int(std::lround(m_doc.pageHeight() * ppi)));
        QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
        // Dots per metre from pixels per inch (an inch is 0.0254 m), so the image's logical DPI
        // equals ppi and renderPage lays the page out at the zoomed scale; e.g. 96 ppi gives 3780.
        const int dpm = int(std::lround(ppi / 0.0254));
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
        image.fill(Qt::white);
        // A page outside 1..pageCount (an empty document still shows page 1) stays blank white and
        // is not counted as a render.
        if (m_page >= 1 && m_page <= pageCount()) {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::TextAntialiasing);
            renderPage(m_doc, m_page - 1, painter, image.logicalDpiX(), image.logicalDpiY());
            // Counts real paints only, so renderedPages shows whether the cache was used.
            ++m_renders;
        }
        m_cache = image;
        m_cachePage = m_page;
        m_cacheZoom = m_zoom;
    }
    return m_cache;
}

void ReportPreviewWindow::showPage(int page)
{
    // Clamps to 1..pageCount, or to 1 when empty; e.g. nextPage on the last page clamps back to
    // that page and returns at the next check.
    page = std::clamp(page, 1, std::max(1, pageCount()));
    // Carries on when the spin box disagrees with m_page, so updateControls puts the spin box
    // right.
    if (page == m_page && pageSpin->value() == page)
        return;
    const bool newPage = page != m_page;
    m_page = page;
    updateControls();
    if (newPage)   // a new page opens at its top
        m_scroll->verticalScrollBar()->setValue(m_scroll->verticalScrollBar()->minimum());
    // update only schedules a paint; pageImage then sees the new m_page and repaints the cache.
    m_view->update();
}

void ReportPreviewWindow::setZoom(double zoom)
{
    // Keeps the zoom between 10% and 800%; a value within 0.1% of 100% snaps to exactly 1.0, so
    // zooming in and then out (×1.25, ÷1.25) lands on an exact 100% despite rounding.
    zoom = std::clamp(zoom, 0.1, 8.0);
    if (std::abs(zoom - 1.0) < 1e-3)
        zoom = 1.0;
    m_zoom = zoom;
    // Resizes first so the scroll range is right before the repaint; the rulers are updated here
    // too, because an unchanged range emits no signal.
    m_view->resizeToPage();
    updateControls();
    m_view->update();
    updateRulers();
}

void ReportPreviewWindow::zoomToFit()
{
    // The largest zoom at which the whole page fits the viewport with 4 pixels to spare, computed
    // from the unzoomed DPI; e.g. a 600-pixel-high viewport and an 11-inch page at 96 dpi gives
    // 596/1056, about 0.56.
    const QSize room = m_scroll->viewport()->size();
    const double ppi = logicalDpiX();
    const double zx = (room.width() - 4) / (m_doc.pageWidth() * ppi);
    const double zy = (room.height() - 4) / (m_doc.pageHeight() * ppi);
    setZoom(std::min(zx, zy));
}

void ReportPreviewWindow::updateControls()
{
    // Blocks the spin box's signals so setting its value does not call showPage again.
    const QSignalBlocker block(pageSpin);
    pageSpin->setValue(m_page);
    firstButton->setEnabled(m_page > 1);
    priorButton->setEnabled(m_page > 1);
    nextButton->setEnabled(m_page < pageCount());
    lastButton->setEnabled(m_page < pageCount());
    // e.g. a zoom of 1.25 is shown as "125%".
    zoomLabel->setText(QStringLiteral("%1%").arg(int(std::lround(m_zoom * 100))));
}

void ReportPreviewWindow::updateRulers()
{
    topRuler->update();
    leftRuler->update();
}

bool ReportPreviewWindow::saveTo(const QString &fileName, FileFormat format, QString *error)
{
    // Any format other than Pdf is written as text.
    return format == FileFormat::Pdf ? writePdf(m_doc, fileName, error) : writeText(m_doc, fileName, error);
}

void ReportPreviewWindow::save()
{
    const QString pdfFilter = tr("PDF documents (*.pdf)");
    const QString textFilter = tr("Text files (*.txt)");
    QString chosenFilter;
    const QString name = chooseFileName(this, QFileDialog::AcceptSave, tr("Save report"), QString(),
                                        pdfFilter + QStringLiteral(";;") + textFilter, &chosenFilter);
    if (name.isEmpty())
        return;
    // Text is chosen by the text filter or by a name ending in .txt; everything else is saved as
    // PDF.
    const bool text = chosenFilter == textFilter || name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive);
    QString error;
    if (!saveTo(name, text ? FileFormat::Text : FileFormat::Pdf, &error))
        QMessageBox::warning(this, windowTitle(), error);
}

void ReportPreviewWindow::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_jobTitle);
    // The dialog opens with every page offered.
    printer.setFromTo(1, pageCount());
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Stays default-constructed unless the dialog chose a page range, or the current page, which
    // is m_page.
    PageRange range;
    if (printer.printRange() == QPrinter::PageRange)
        range = PageRange{printer.fromPage(), printer.toPage()};
    else if (printer.printRange() == QPrinter::CurrentPage)
        range = PageRange{m_page, m_page};
    if (!printDocument(m_doc, printer, range))
        QMessageBox::warning(this, windowTitle(), tr("The report could not be printed."));
}

// ------------------------------------------------------------------ presenter and Execute

bool printDocument(const ReportDocument &doc, QPrinter &printer, PageRange range, const PageProgress &progress)
{
    // Full-page mode puts the printer's origin at the paper's corner rather than at the printable
    // area.
    printer.setFullPage(true);
    return renderToPaintDevice(doc, printer, range, progress);
}

void WidgetReportPresenter::preview(const ReportDocument &doc, const Report &report)
{
    // The window lives on the stack and runs modally, so it is destroyed once exec returns.
    ReportPreviewWindow window(doc, report.texts.jobTitle, m_parent);
    window.execMaximised();
}

bool WidgetReportPresenter::print(const ReportDocument &doc, const OutputOptions &options, const QString &jobTitle,
                                  const PageProgress &progress, QString *error)
{
    QPrinter printer(QPrinter::HighResolution);
    // Without a printer installed Qt still offers a printer with no name, which then fails.
    if (!printer.isValid() || printer.printerName().isEmpty()) {
        if (error)
            *error = QStringLiteral("No printer is installed. Choose Preview or a file (PDF or text) in the "
                                    "output options, or install a printer.");
        return false;
    }
    printer.setDocName(jobTitle);
    // Copies, collation and duplex are taken from the output options.
    printer.setCopyCount(options.copies);
    printer.setCollateCopies(options.collate);
    printer.setDuplex(options.duplex ? QPrinter::DuplexAuto : QPrinter::DuplexNone);
    bool stopped = false;
    // Wraps the caller's progress so that a stop is remembered; an empty progress never stops the
    // job.
    const PageProgress goOn = [&](int page) {
        stopped = progress && !progress(page);
        return !stopped;
    };
    const bool printed = printDocument(doc, printer, options.range(), goOn);
    // A stopped job counts as success: the printed result is ignored and no error is set.
    if (stopped) {
        printer.abort();   // nothing of a stopped job reaches the printer
        return true;
    }
    if (!printed) {
        if (error)
            *error = QStringLiteral("The report could not be printed on %1.").arg(printer.printerName());
        return false;
    }
    return true;
}

// Only isValid is checked here, whereas print also refuses a printer with an empty name.
bool WidgetReportPresenter::printerReady(QString *error)
{
    QPrinter printer(QPrinter::HighResolution);
    if (printer.isValid())
        return true;
    if (error)
        *error = QStringLiteral("No printer is available.");
    return false;
}

void WidgetReportPresenter::showError(const QString &text)
{
    QMessageBox::warning(m_parent, QStringLiteral("Tamsel Report Status"), text);
}

// The chooser, presenter and status window live on the stack for the whole of runReport, which
// takes the presenter and the status window by pointer.
RunResult executeReport(const Report &report, QWidget *parent)
{
    DialogOutputChooser chooser(parent);
    WidgetReportPresenter presenter(parent);
    ReportStatusWindow status(parent);
    return runReport(report, chooser, &presenter, &status);
}

} // namespace tamsel::reports
