#pragma once
// The report preview: the finished document page by page, with inch rulers, paging, zoom,
// printing and saving.  Pages are painted when shown; the report body is never run again.

#include "reports/reportrun.h"

#include <QDialog>
#include <QImage>

class QScrollArea;
class QSpinBox;
class QLabel;
class QToolButton;
class QPrinter;

namespace tamsel::reports {

class PreviewPageView;
class InchRuler;

class ReportPreviewWindow : public QDialog {
    Q_OBJECT
public:
    ReportPreviewWindow(const ReportDocument &doc, const QString &jobTitle, QWidget *parent = nullptr);
    ~ReportPreviewWindow() override;

    // Shows the window maximised at 100% on page 1, modeless or (exec) modal.
    void openMaximised();
    int execMaximised();

    int pageCount() const { return m_doc.pageCount(); }
    int currentPage() const { return m_page; }        // from 1
    double zoom() const { return m_zoom; }             // 1.0 = 100%
    const ReportDocument &document() const { return m_doc; }
    int renderedPages() const { return m_renders; }    // how many times a page was painted

    // The current page as shown, at the current zoom.
    QImage pageImage();

    bool saveTo(const QString &fileName, FileFormat format, QString *error = nullptr);

    QSpinBox *pageSpin = nullptr;
    QLabel *pageCountLabel = nullptr;
    QLabel *zoomLabel = nullptr;
    QToolButton *firstButton = nullptr, *priorButton = nullptr, *nextButton = nullptr, *lastButton = nullptr;
    QToolButton *zoomInButton = nullptr, *zoomOutButton = nullptr, *zoomFitButton = nullptr;
    QToolButton *printButton = nullptr, *saveButton = nullptr, *closeButton = nullptr;
    InchRuler *topRuler = nullptr;
    InchRuler *leftRuler = nullptr;

public slots:
    void showPage(int page);
    void firstPage() { showPage(1); }
    void priorPage() { showPage(m_page - 1); }
    void nextPage() { showPage(m_page + 1); }
    void lastPage() { showPage(pageCount()); }
    void setZoom(double zoom);
    void zoomIn() { setZoom(m_zoom * 1.25); }
    void zoomOut() { setZoom(m_zoom / 1.25); }
    void zoomToFit();
    void print();
    void save();

private:
    friend class PreviewPageView;
    friend class InchRuler;
    double pixelsPerInch() const;   // at the current zoom
    void prepareMaximised();
    void updateControls();
    void updateRulers();

    ReportDocument m_doc;
    QString m_jobTitle;
    int m_page = 1;
    double m_zoom = 1.0;
    QImage m_cache;           // the current page at the current zoom
    int m_cachePage = 0;
    double m_cacheZoom = 0;
    int m_renders = 0;
    QScrollArea *m_scroll = nullptr;
    PreviewPageView *m_view = nullptr;
};

// The user-interface side of a report run: the modal preview, the printer and the error box.
class WidgetReportPresenter : public ReportPresenter {
public:
    explicit WidgetReportPresenter(QWidget *parent = nullptr) : m_parent(parent) {}
    void preview(const ReportDocument &doc, const Report &report) override;
    bool print(const ReportDocument &doc, const OutputOptions &options, const QString &jobTitle,
               const PageProgress &progress, QString *error) override;
    void showError(const QString &text) override;
    bool printerReady(QString *error) override;
private:
    QWidget *m_parent;
};

// Prints a document on a printer set up by the caller (copies, duplex ...), the pages of range.
bool printDocument(const ReportDocument &doc, QPrinter &printer, PageRange range, const PageProgress &progress = {});

// A report's Execute: the output options, the status window, then the destination.
RunResult executeReport(const Report &report, QWidget *parent = nullptr);

} // namespace tamsel::reports
