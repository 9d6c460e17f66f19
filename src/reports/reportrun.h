#pragma once
// Running a report: ask where the output goes, write the rows a report writes (if it does),
// build the document once with the page engine (the body runs exactly once), then send it to
// the printer, the preview or a file.  Nothing is written before the output was chosen, and a
// run cancelled there writes nothing.  The
// windows (options, status, preview) and the printer live in the user-interface layer behind
// the small interfaces below; tests put their own doubles in.

#include "reports/pageengine.h"

#include <functional>
#include <optional>

namespace tamsel::reports {

enum class Destination { Printer, Preview, File };
// Csv: a list report's rows (Report::csv), not its pages.
enum class FileFormat { Pdf, Text, Csv };

struct OutputOptions {
    Destination destination = Destination::Preview;
    int copies = 1;
    bool collate = true;
    bool duplex = false;
    int fromPage = 0;   // 0 with toPage 0: all pages
    int toPage = 0;
    QString fileName;
    FileFormat fileFormat = FileFormat::Pdf;
    bool csvOffered = false;   // the report is a list: its rows may go to a CSV file
    PageRange range() const { return PageRange{fromPage, toPage}; }
};

// The texts the engine shows while it works; two families of screens differ.
struct ReportTexts {
    QString printingStatus = QStringLiteral("Tamsel Printing page %p");
    QString generatingStatus = QStringLiteral("Generating page %p");
    QString jobTitle = QStringLiteral("Tamsel  Report");
    // The data-entry screens (equipment, work orders ...): "Tamsel Generating page %p" and
    // "Tamsel Rave Report".
    static ReportTexts otherScreens();
    static QString withPage(const QString &text, int page);
};

struct Report {
    QString title;
    Orientation orientation = Orientation::Portrait;
    QString companyName;
    PageEngine::PageHook header;   // empty: the standard page header
    PageEngine::PageHook footer;   // empty: the record counter footer
    std::function<void()> write;   // rows the report writes before it prints them (may be empty)
    // When set, the rows are written, the pages laid out and a file's contents written inside
    // it (one unit of work: unit(steps) runs steps and commits, or raises and keeps nothing).
    // The output is opened (or the printer found) before the unit starts; a file takes its
    // place, and the printer or the preview gets the pages, only once the unit has committed.
    std::function<void(const std::function<void()> &steps)> unit;
    PageEngine::PageHook body;     // runs once per run, after `write`
    std::function<QByteArray()> csv;   // a list report's rows as CSV (listCsv); empty for other bodies
    ReportTexts texts;
    bool presetPrinter = false;    // the output options start on the printer
    double headerDatePosition = 0.5;
    double headerPageNumberEnd = 8.0;
    bool titleOnDateLine = false;  // the title centred on the date line, not on a line of its own
    bool noFooter = false;         // a report without the counter footer
    bool noHeader = false;         // a report whose body prints its own heading
};

// Builds the document: page 1's header, the body once, the last page's footer.
// pageStarted (may be empty) is called with each page number as it starts.  With a sink each
// page goes to it as it is finished and the document comes back without pages (a text file is
// written this way, so its memory does not grow with its pages; the preview and the printer
// take the whole document).
ReportDocument buildDocument(const Report &report, const std::function<void(int)> &pageStarted = {},
                             PageSink *sink = nullptr);

// Asks where the output goes.  nullopt: the user cancelled and nothing runs.
class OutputChooser {
public:
    virtual ~OutputChooser() = default;
    virtual std::optional<OutputOptions> chooseOutput(const OutputOptions &preset) = 0;
};

// Always gives the same answer (the command line, tests).  No answer: cancelled.
class FixedOutputChooser : public OutputChooser {
public:
    explicit FixedOutputChooser(std::optional<OutputOptions> answer) : m_answer(std::move(answer)) {}
    std::optional<OutputOptions> chooseOutput(const OutputOptions &preset) override
    {
        lastPreset = preset;
        ++asked;
        return m_answer;
    }
    OutputOptions lastPreset;
    int asked = 0;
private:
    std::optional<OutputOptions> m_answer;
};

// Shows a finished document (the modal preview) and sends it to the printer.
class ReportPresenter {
public:
    virtual ~ReportPresenter() = default;
    virtual void preview(const ReportDocument &doc, const Report &report) = 0;
    // Prints the pages of options.range(); progress(page) before each page.
    virtual bool print(const ReportDocument &doc, const OutputOptions &options, const QString &jobTitle,
                       const PageProgress &progress, QString *error) = 0;
    virtual void showError(const QString &text) = 0;
    // Whether a printer can be reached now (asked before rows are written that only make
    // sense with their pages printed); false with the reason otherwise.
    virtual bool printerReady(QString *error)
    {
        (void)error;
        return true;
    }
};

// The status window: shown while the document is built and sent.
class StatusSink {
public:
    virtual ~StatusSink() = default;
    virtual void started() {}
    virtual void status(const QString &text) = 0;
    virtual void finished() {}
    // True once the user asked to stop: printing or writing a file stops before the next page.
    virtual bool cancelRequested() const { return false; }
};

enum class RunOutcome { Cancelled, Done, Failed };
struct RunResult {
    RunOutcome outcome = RunOutcome::Cancelled;
    int pages = 0;
    QString error;
};

// Execute: options, then (unless cancelled) the rows written, the document, the destination.
// A list's rows chosen as a CSV file are read and written without laying out any page.
// A write or a body that fails raises its error to the caller once the status window is
// finished: nothing is sent, no file is written, and the run is not reported done.
// A report with a unit of work (Report::unit) opens its output first: a file that cannot be
// made, or no printer, fails the run before anything is written.  A file the pages cannot be
// written to (a full disk) fails the unit, so its rows are not kept either; a run stopped
// from the status window keeps nothing.  Only a failure after the unit committed (renaming
// the file, printing) leaves the rows written: the error then says so.
RunResult runReport(const Report &report, OutputChooser &chooser, ReportPresenter *presenter,
                    StatusSink *status = nullptr);

} // namespace tamsel::reports
