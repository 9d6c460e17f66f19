#include "reports/reportrun.h"

#include "app/filesafety.h"
#include "app/helpers.h"
#include <memory>

namespace tamsel::reports {

ReportTexts ReportTexts::otherScreens()
{
    ReportTexts t;
    t.generatingStatus = QStringLiteral("Tamsel Generating page %p");
    t.jobTitle = QStringLiteral("Tamsel Rave Report");
    return t;
}

QString ReportTexts::withPage(const QString &text, int page)
{
    QString t = text;
    return t.replace(QStringLiteral("%p"), QString::number(page));
}

ReportDocument buildDocument(const Report &report, const std::function<void(int)> &pageStarted, PageSink *sink)
{
    PageEngine engine(report.orientation, report.title, report.companyName);
    if (report.header) {
        engine.setHeader(report.header);
    } else if (report.noHeader) {
        engine.setHeader([](PageEngine &) {});
    } else {
        const double dateAt = report.headerDatePosition;
        const double pageAt = report.headerPageNumberEnd;
        const bool onDateLine = report.titleOnDateLine;
        engine.setHeader([dateAt, pageAt, onDateLine](PageEngine &e) { e.ReportPageHeader(dateAt, pageAt, onDateLine); });
    }
    if (report.footer)
        engine.setFooter(report.footer);
    else if (!report.noFooter)
        engine.setFooter([](PageEngine &e) { e.RecordCounterFooter(); });
    if (pageStarted)
        engine.setPageStarted(pageStarted);
    engine.setPageSink(sink);
    engine.begin();
    if (report.body)
        report.body(engine);
    ReportDocument doc = engine.finish();
    doc.title = report.texts.jobTitle;
    return doc;
}

namespace {

// A run stopped from the status window inside the unit: the unit keeps nothing.
struct StoppedInUnit {};
// The pages could not be written to the file inside the unit: the unit keeps nothing.
struct FileFailedInUnit {
    QString error;
};

// The status window told of each page, and asked before each page sent out whether the user
// stopped the run.
struct PageSteps {
    PageSteps(const Report &report, const OutputOptions &options, StatusSink *sink)
        : status(sink),
          pageText(options.destination == Destination::Printer ? report.texts.printingStatus
                                                                : report.texts.generatingStatus)
    {
    }
    void say(int page) const
    {
        if (status)
            status->status(ReportTexts::withPage(pageText, page));
    }
    bool goOn(int page)
    {
        say(page);
        stopped = status && status->cancelRequested();
        return !stopped;
    }
    StatusSink *status;
    QString pageText;
    bool stopped = false;
};

// The run of a report whose rows, pages and file are one unit of work (Report::unit).
RunResult runInUnit(const Report &report, const OutputOptions &options, ReportPresenter *presenter,
                    StatusSink *status)
{
    RunResult result;
    auto failed = [&](const QString &error) {
        result.outcome = RunOutcome::Failed;
        result.error = error;
        if (presenter)
            presenter->showError(error);
        return result;
    };
    // The output first: nothing is written for pages that could not go anywhere.
    std::unique_ptr<OutputFile> file;
    if (options.destination == Destination::File) {
        if (options.fileName.isEmpty())
            return failed(QStringLiteral("No file name was given."));
        file = std::make_unique<OutputFile>(options.fileName);
        if (!file->open())
            return failed(file->error());
    } else if (options.destination == Destination::Printer) {
        QString error;
        if (!presenter)
            return failed(QStringLiteral("No printer is available."));
        if (!presenter->printerReady(&error))
            return failed(error.isEmpty() ? QStringLiteral("No printer is available.") : error);
    }
    PageSteps steps(report, options, status);
    const auto say = [&steps](int page) { steps.say(page); };
    const auto goOn = [&steps](int page) { return steps.goOn(page); };
    const bool &stopped = steps.stopped;
    if (status)
        status->started();
    ReportDocument doc;
    // A text file takes the pages as they are drawn.
    std::unique_ptr<TextPages> text;
    if (file && options.fileFormat == FileFormat::Text)
        text = std::make_unique<TextPages>(report.orientation, options.range());
    try {
        report.unit([&] {
            if (report.write)
                report.write();
            doc = buildDocument(report, say, text.get());
            if (status && status->cancelRequested())
                throw StoppedInUnit{};
            if (!file)
                return;
            QString textError;
            const bool drawn = text ? text->write([&](const QByteArray &bytes) { return file->write(bytes); }, &textError)
                                    : drawPdf(doc, file->device(), options.range(), goOn);
            if (stopped)
                throw StoppedInUnit{};
            if (!drawn && !textError.isEmpty())
                throw FileFailedInUnit{textError};
            if (!drawn && file->cause().isEmpty())
                throw FileFailedInUnit{
                    QStringLiteral("Cannot write \"%1\": the pages could not be drawn.").arg(options.fileName)};
            if (!drawn || !file->prepare())
                throw FileFailedInUnit{file->error()};
        });
    } catch (const FileFailedInUnit &e) {
        file->cancel();
        if (status)
            status->finished();
        return failed(e.error);
    } catch (const StoppedInUnit &) {
        if (file)
            file->cancel();
        if (status)
            status->finished();
        result.outcome = RunOutcome::Cancelled;
        return result;
    } catch (...) {
        if (file)
            file->cancel();
        if (status)
            status->finished();
        throw;
    }
    result.pages = text ? text->pagesSeen() : doc.pageCount();
    // The rows are kept: from here a failure leaves them written, and says so.
    const QString kept = QStringLiteral(" The rows were saved; print the pages again from their records.");
    bool ok = true;
    switch (options.destination) {
    case Destination::Preview:
        if (status)
            status->finished();
        if (presenter)
            presenter->preview(doc, report);
        result.outcome = RunOutcome::Done;
        return result;
    case Destination::Printer:
        ok = presenter->print(doc, options, report.texts.jobTitle, goOn, &result.error);
        if (stopped) {
            ok = false;   // the rows stay: the pages can go again
            result.error = QStringLiteral("The printing was stopped.");
        }
        break;
    case Destination::File:
        ok = file->commit();
        if (!ok)
            result.error = file->error();
        break;
    }
    if (status)
        status->finished();
    if (!ok)
        return failed(result.error + kept);
    result.outcome = RunOutcome::Done;
    return result;
}

} // namespace

RunResult runReport(const Report &report, OutputChooser &chooser, ReportPresenter *presenter, StatusSink *status)
{
    RunResult result;
    OutputOptions preset;
    preset.destination = report.presetPrinter ? Destination::Printer : Destination::Preview;
    preset.csvOffered = bool(report.csv);
    const std::optional<OutputOptions> chosen = chooser.chooseOutput(preset);
    if (!chosen) {
        result.outcome = RunOutcome::Cancelled;
        return result;
    }
    const OutputOptions options = *chosen;
    if (report.unit && !(options.destination == Destination::File && options.fileFormat == FileFormat::Csv))
        return runInUnit(report, options, presenter, status);
    if (options.destination == Destination::File && options.fileFormat == FileFormat::Csv) {
        // The rows as the list walks them; a failed read raises to the caller like a body.
        if (!report.csv)
            result.error = QStringLiteral("Only a list report's rows can be written to a CSV file.");
        else if (options.fileName.isEmpty())
            result.error = QStringLiteral("No file name was given.");
        else {
            const QByteArray rows = report.csv();
            try {
                writeWholeFile(options.fileName, rows);   // never over the database's own files
                result.outcome = RunOutcome::Done;
                return result;
            } catch (const Error &e) {
                result.error = e.text();
            }
        }
        result.outcome = RunOutcome::Failed;
        if (presenter)
            presenter->showError(result.error);
        return result;
    }
    PageSteps steps(report, options, status);
    const auto say = [&steps](int page) { steps.say(page); };
    const auto goOn = [&steps](int page) { return steps.goOn(page); };
    const bool &stopped = steps.stopped;

    if (status)
        status->started();
    // A text file takes the pages as they are drawn; the preview, the printer and a PDF file
    // take the whole document.
    std::unique_ptr<TextPages> text;
    if (options.destination == Destination::File && options.fileFormat == FileFormat::Text)
        text = std::make_unique<TextPages>(report.orientation, options.range());
    // The rows are written and the pages laid out only now that the output is known.
    const ReportDocument doc = [&] {
        try {
            if (report.write)
                report.write();
            return buildDocument(report, say, text.get());
        } catch (...) {
            if (status)
                status->finished();
            throw;
        }
    }();
    result.pages = text ? text->pagesSeen() : doc.pageCount();
    if (status && status->cancelRequested()) {   // stopped while the pages were laid out
        status->finished();
        result.outcome = RunOutcome::Cancelled;
        return result;
    }

    bool ok = true;
    switch (options.destination) {
    case Destination::Preview:
        if (status)
            status->finished();
        if (presenter)
            presenter->preview(doc, report);
        result.outcome = RunOutcome::Done;
        return result;
    case Destination::Printer:
        if (!presenter) {
            ok = false;
            result.error = QStringLiteral("No printer is available.");
            break;
        }
        ok = presenter->print(doc, options, report.texts.jobTitle, goOn, &result.error);
        break;
    case Destination::File:
        if (options.fileName.isEmpty()) {
            ok = false;
            result.error = QStringLiteral("No file name was given.");
        } else if (options.fileFormat == FileFormat::Pdf) {
            // A file cut short is never put in place: any earlier file of that name is kept.
            ok = writePdf(doc, options.fileName, &result.error, options.range(), goOn);
        } else {
            ok = writeText(*text, options.fileName, &result.error);
        }
        break;
    }
    if (status)
        status->finished();
    if (stopped) {
        result.outcome = RunOutcome::Cancelled;
        return result;
    }
    result.outcome = ok ? RunOutcome::Done : RunOutcome::Failed;
    if (!ok && presenter)
        presenter->showError(result.error);
    return result;
}

} // namespace tamsel::reports
