#pragma once
// The page engine a report body speaks to: rows of boxed cells, text at inch positions,
// new lines and new pages with the header and footer called around each page.  It builds a
// ReportDocument, or hands each finished page to a PageSink; it never knows where they go.

#include "reports/reportdocument.h"

#include <QFontMetricsF>
#include <QHash>
#include <array>
#include <functional>
#include <memory>

namespace tamsel::reports {

// The position of a cell immediately right of the previous cell of the same set.
constexpr double TabNext = -1.0;

class PageEngine {
public:
    using PageHook = std::function<void(PageEngine &)>;

    explicit PageEngine(Orientation orientation = Orientation::Portrait, const QString &title = QString(),
                        const QString &companyName = QString());
    ~PageEngine();
    PageEngine(const PageEngine &) = delete;
    PageEngine &operator=(const PageEngine &) = delete;

    // Called at the top of every page (header) and at its end (footer).
    void setHeader(PageHook header) { m_header = std::move(header); }
    void setFooter(PageHook footer) { m_footer = std::move(footer); }
    // Called when a page starts, with its number (the status window follows it).
    void setPageStarted(std::function<void(int)> fn) { m_pageStarted = std::move(fn); }
    // Each page goes to the sink once its footer is drawn and the engine keeps none: finish()
    // then hands over a document without pages.  Set before begin().
    void setPageSink(PageSink *sink) { m_sink = sink; }

    // Starts page 1 (its header); finish() ends the last page (its footer) and hands the
    // document over.  The engine is spent afterwards.
    void begin();
    ReportDocument finish();

    // ---- cells
    void ClearTabs();
    void SetTab(double position, Justify justify, double width, int marginHundredths, int boxBits, int shade);
    void SaveTabs(int number);      // 1 to 3
    void RestoreTabs(int number);   // 1 to 3; an unsaved number gives an empty set
    void SetTabShade(int percent);
    int TabShade() const { return m_tabShade < 0 ? 0 : m_tabShade; }
    void PrintTab(const QString &text);
    int tabCount() const { return m_tabs.size(); }

    // ---- text
    void Println(const QString &text = QString());
    void PrintLeft(const QString &text, double position);
    void PrintRight(const QString &text, double position);
    void PrintCenter(const QString &text, double position);
    void CrLf();
    void NewLine() { CrLf(); }
    void NewPage();

    // ---- where we are
    int LinesLeft() const;
    double GetPageWidth() const { return m_doc.pageWidth(); }
    double GetPageHeight() const { return m_doc.pageHeight(); }
    // The sheet of the whole document (US Letter unless a body says otherwise before it draws).
    void SetPaper(const PaperSize &paper) { m_doc.paper = paper; }

    // ---- drawing placed anywhere on the page (label sheets)
    // A filled rectangle, shade percent grey (100: black), in inches from the sheet's corner.
    void FillRect(double x, double y, double width, double height, int shade = 100);
    // A text whose line starts at y inches from the top of the sheet, anchored at x as
    // justify says, in the current font.
    void PrintAt(const QString &text, double x, double y, Justify justify = Justify::Left);
    int currentPage() const { return m_page; }
    int currentLine() const { return m_line; }
    double LineHeight() const;

    // ---- font
    void SetFontName(const QString &name);
    void SetFontSize(double points);
    void SetFontBold(bool bold);
    QString FontName() const { return m_doc.fonts[m_font].family; }
    double FontSize() const { return m_doc.fonts[m_font].pointSize; }
    bool FontBold() const { return m_doc.fonts[m_font].bold; }
    // Width of a text in inches at the current font.
    double TextWidth(const QString &text) const;
    // The longest start of text that fits in width inches at the current font.
    QString CutToFit(const QString &text, double width) const;

    // ---- the shared frame
    QString title() const { return m_doc.title; }
    QString companyName() const { return m_company; }
    // Shade for the next data row from the line number: odd none, even 15%.
    void ShadeRowByLine();
    // The standard page header; the inventory reports put the date at 0.2 and the page number
    // ending at 10 inches, and the listing for one supplier its title centred on the date line
    // instead of on a line of its own.
    void ReportPageHeader(double datePosition = 0.5, double pageNumberEnd = 8.0, bool titleOnDateLine = false);
    // The standard footer: the two record counters of the session.
    void RecordCounterFooter();

private:
    struct Tab {
        double position;
        Justify justify;
        double width;
        double margin;
        int boxBits;
        int shade;
    };
    void startPage();
    void endPage();
    DrawOp makeOp(DrawOp::Kind kind, const QString &text, double x, Justify justify) const;
    const QFontMetricsF &metrics() const;
    void selectFont(const ReportFont &font);

    ReportDocument m_doc;
    QString m_company;
    PageHook m_header, m_footer;
    std::function<void(int)> m_pageStarted;
    PageSink *m_sink = nullptr;
    QVector<Tab> m_tabs;
    std::array<QVector<Tab>, 3> m_saved;
    int m_tabIndex = 0;
    int m_tabShade = -1;    // -1: not set, each cell keeps its own shade
    int m_page = 0;
    int m_line = 1;
    double m_y = PageGeometry::TopMargin;
    int m_font = 0;
    bool m_inHook = false;
    bool m_finished = false;
    QString m_rule;         // the header's rule, one buffer for every page
    QString m_dateText;     // the header's date, read once per run
    mutable QVector<std::shared_ptr<QFontMetricsF>> m_metrics;
    mutable QVector<std::shared_ptr<std::array<double, 128>>> m_asciiAdvances;   // per font
    bool surelyFits(const QString &text, double limit) const;
    // Texts measured to cut them to a cell, with what was kept of them: a list repeats its
    // values (dates, codes, trades) row after row, and each is shaped once.
    struct CutKey {
        QString text;
        qint64 limit;   // the bits of the cell's room in measuring-device units
        int font;
        bool operator==(const CutKey &o) const { return limit == o.limit && font == o.font && text == o.text; }
        friend size_t qHash(const CutKey &k, size_t seed = 0) { return qHashMulti(seed, k.text, k.limit, k.font); }
    };
    mutable QHash<CutKey, QString> m_cuts;
};

} // namespace tamsel::reports
