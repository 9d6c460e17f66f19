/*
 * Builds the two dialogs the menu opens: CsvScreen exports a table to CSV and imports a CSV file
 * into one, and KpiScreen shows the reliability figures as a table and four charts. Each action
 * runs inside runRule, so an Error thrown inside becomes an error box and the screen stays open.
 * In CsvScreen, chooseFile leads to loadFile, which previews the start of the file and keeps its
 * path and header. tableChanged then offers the header's columns for each field, and runImport
 * turns that mapping into ImportOptions. KpiScreen recomputes everything in refresh from its two
 * date boxes and the machine chosen for the charts.
 */
#include "app/csvscreens_ui.h"
#include "app/access.h"
#include "cli/csvcli.h"
#include "app/csvfile.h"
#include "app/dialogs.h"
#include "app/filesafety.h"
#include "app/helpers.h"
#include "app/kpi.h"
#include "app/tableexport.h"
#include "app/tableimport.h"
#include "data/database.h"
#include "data/schema.h"
#include "reports/reportparams.h"
#include "widgets/dbdateedit.h"
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QValueAxis>
#include <QVBoxLayout>

namespace tamsel {

namespace {

// Data rows shown under the header in the preview; the header row itself is not counted.
const int PreviewRows = 10;

// Runs a rule a screen starts: its error in the error box.
template <typename Fn>
bool runRule(Fn fn)
{
    // Only Error is caught; the caller gets false so it can stop, as the figures entry does before
    // building its screen.
    try {
        fn();
        return true;
    } catch (const Error &e) {
        dialogs().error(e.text());
        return false;
    }
}

} // namespace

void addCsvMenuEntries(QMenu *menu, Database &db, QWidget *parent)
{
    QAction *csv = menu->addAction(QStringLiteral("CSV &Import / Export..."));
    csv->setObjectName(QStringLiteral("CsvImportExport1"));
    // The lambdas capture db by reference, so the database must outlive the menu; the CSV screen
    // opens for anyone and checks rights per action.
    QObject::connect(csv, &QAction::triggered, parent, [&db, parent] {
        CsvScreen screen(db, parent);
        screen.exec();
    });
    QAction *kpi = menu->addAction(QStringLiteral("&Reliability Figures..."));
    kpi->setObjectName(QStringLiteral("ReliabilityFigures1"));
    QObject::connect(kpi, &QAction::triggered, parent, [&db, parent] {
        // The figures screen computes as it is built, so the Reports rights are checked before it
        // exists.
        if (!runRule([&] { requireCommandRights(db, "Reports1Click"); }))
            return;
        KpiScreen screen(db, parent);
        screen.exec();
    });
}

// ---------------------------------------------------------------- CSV

CsvScreen::CsvScreen(Database &db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("csvscreen"));
    setWindowTitle(QStringLiteral("CSV Import / Export"));
    resize(820, 640);
    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Table : "), this));
    m_table = new QComboBox(this);
    m_table->setObjectName(QStringLiteral("tableBox"));
    // Every schema table is offered; the rights for each are checked only when an export or import
    // runs.
    for (const TableDef &t : schemaTables())
        m_table->addItem(t.name);
    top->addWidget(m_table);
    auto *exportButton = new QPushButton(QStringLiteral("&Export..."), this);
    exportButton->setObjectName(QStringLiteral("exportButton"));
    top->addWidget(exportButton);
    auto *fileButton = new QPushButton(QStringLiteral("&Choose File to Import..."), this);
    fileButton->setObjectName(QStringLiteral("fileButton"));
    top->addWidget(fileButton);
    top->addStretch();
    lay->addLayout(top);
    m_file = new QLabel(QStringLiteral("No file chosen."), this);
    lay->addWidget(m_file);
    lay->addWidget(new QLabel(QStringLiteral("The first rows of the file :"), this));
    m_preview = new QTableWidget(this);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lay->addWidget(m_preview, 2);
    lay->addWidget(new QLabel(QStringLiteral("The column of each field :"), this));
    m_mapping = new QTableWidget(this);
    m_mapping->setObjectName(QStringLiteral("mapping"));
    m_mapping->setColumnCount(2);
    m_mapping->setHorizontalHeaderLabels({QStringLiteral("Field"), QStringLiteral("Column of the file")});
    m_mapping->horizontalHeader()->setStretchLastSection(true);
    lay->addWidget(m_mapping, 2);
    auto *options = new QHBoxLayout;
    m_keepGood = new QCheckBox(QStringLiteral("Import the good rows when some are rejected"), this);
    m_addCodes = new QCheckBox(QStringLiteral("Add new codes to their lists"), this);
    m_dryRun = new QCheckBox(QStringLiteral("Check only"), this);
    options->addWidget(m_keepGood);
    options->addWidget(m_addCodes);
    options->addWidget(m_dryRun);
    options->addStretch();
    auto *importButton = new QPushButton(QStringLiteral("&Import"), this);
    importButton->setObjectName(QStringLiteral("importButton"));
    options->addWidget(importButton);
    auto *close = new QPushButton(QStringLiteral("&Close"), this);
    options->addWidget(close);
    lay->addLayout(options);
    m_result = new QPlainTextEdit(this);
    m_result->setObjectName(QStringLiteral("result"));
    m_result->setReadOnly(true);
    lay->addWidget(m_result, 1);

    connect(m_table, &QComboBox::currentIndexChanged, this, &CsvScreen::tableChanged);
    connect(exportButton, &QPushButton::clicked, this, &CsvScreen::exportTable);
    connect(fileButton, &QPushButton::clicked, this, &CsvScreen::chooseFile);
    connect(importButton, &QPushButton::clicked, this, &CsvScreen::runImport);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Fills the mapping for the first table now; with no file loaded yet, each field offers only
    // (none).
    tableChanged();
}

CsvScreen::~CsvScreen() = default;

void CsvScreen::tableChanged()
{
    const TableDef *t = findTable(m_table->currentText());
    m_mapping->setRowCount(0);
    if (!t)
        return;
    QStringList fields = exportedFields(*t);
    // equipcode is offered as an extra field for equipment detail tables that do not have it
    // themselves.
    if (isEquipmentDetail(*t) && !t->field(QStringLiteral("equipcode")))
        fields << QStringLiteral("equipcode");
    m_mapping->setRowCount(int(fields.size()));
    for (int i = 0; i < fields.size(); ++i) {
        auto *name = new QTableWidgetItem(fields.at(i));
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        m_mapping->setItem(i, 0, name);
        auto *box = new QComboBox(m_mapping);
        box->addItem(QStringLiteral("(none)"));
        // Index 0 is (none), so header column c sits at index c + 1; matching trims the header and
        // ignores case, and when two columns match, the later one wins. Example: " EquipCode " at
        // column 2 preselects index 3 for equipcode.
        box->addItems(m_header);
        // By name, as the import matches them.
        for (int c = 0; c < m_header.size(); ++c)
            if (m_header.at(c).trimmed().compare(fields.at(i), Qt::CaseInsensitive) == 0)
                box->setCurrentIndex(c + 1);
        // runImport reads the chosen column back through cellWidget on this cell.
        m_mapping->setCellWidget(i, 1, box);
    }
}

void CsvScreen::chooseFile()
{
    const QString path = dialogs().openFile(QStringLiteral("Import a CSV file"), QString(),
                                            QStringLiteral("CSV files (*.csv);;All files (*)"));
    if (!path.isEmpty())
        loadFile(path);
}

void CsvScreen::loadFile(const QString &path)
{
    // State is cleared before reading, so a file that fails to load leaves no path and runImport
    // refuses to start.
    m_path.clear();
    m_header.clear();
    m_preview->clear();
    m_preview->setRowCount(0);
    m_preview->setColumnCount(0);
    runRule([&] {
        refuseGuardedFile(path, QStringLiteral("the CSV file"));
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw TamselError(QStringLiteral("Cannot read \"%1\": %2").arg(path, f.errorString()));
        // The preview reads the start of the file only.
        QByteArray head = f.read(256 * 1024);
        // When the file is longer than 256 KiB, the head is cut after its last line feed so the
        // preview does not parse a half record; a head with no line feed at all becomes empty and
        // shows no rows.
        if (!f.atEnd())
            head.truncate(head.lastIndexOf('\n') + 1);
        // Only the head is checked here, and its error is shown with the file's name and line.
        const CsvContent csv = readCsv(head);
        if (!csv.ok())
            throw TamselError(QStringLiteral("%1, line %2: %3").arg(QFileInfo(path).fileName()).arg(csv.errorLine).arg(csv.error));
        m_path = path;
        m_file->setText(QStringLiteral("File : ") + QFileInfo(path).absoluteFilePath());
        // An empty file still counts as chosen; its header and preview stay empty.
        if (csv.records.empty())
            return;
        m_header = csv.records.front().cells;
        m_preview->setColumnCount(int(m_header.size()));
        m_preview->setHorizontalHeaderLabels(m_header);
        // The first record is the header, so there are records - 1 data rows, at most PreviewRows:
        // 25 records show 10 rows, 4 records show 3.
        const int rows = int(std::min<size_t>(csv.records.size() - 1, PreviewRows));
        m_preview->setRowCount(rows);
        for (int r = 0; r < rows; ++r) {
            const QStringList &cells = csv.records[size_t(r) + 1].cells;
            // Cells past the header's width have no column and are left out.
            for (int c = 0; c < cells.size() && c < m_header.size(); ++c)
                m_preview->setItem(r, c, new QTableWidgetItem(cells.at(c)));
        }
    });
    // Runs whether or not loading succeeded, so the boxes always list the current header, or only
    // (none) after a failure.
    tableChanged();
}

void CsvScreen::runImport()
{
    if (m_path.isEmpty()) {
        dialogs().error(QStringLiteral("Choose a CSV file to import first."));
        return;
    }
    const QString table = m_table->currentText();
    ImportOptions options;
    for (int i = 0; i < m_mapping->rowCount(); ++i) {
        // Only fields given a column (index above 0) enter options.map, each as its field name
        // paired with the header text chosen.
        const auto *box = qobject_cast<QComboBox *>(m_mapping->cellWidget(i, 1));
        if (box && box->currentIndex() > 0)
            options.map.push_back({m_mapping->item(i, 0)->text(), box->currentText()});
    }
    options.keepGood = m_keepGood->isChecked();
    options.addCodes = m_addCodes->isChecked();
    options.dryRun = m_dryRun->isChecked();
    // An empty cancel text gives the dialog no cancel button; it appears only once the import has
    // run for half a second.
    QProgressDialog progress(QStringLiteral("Importing..."), QString(), 0, 100, this);
    progress.setMinimumDuration(500);
    options.progress = [&progress](qint64 done, qint64 total) {
        // A total of 0 shows 100%; processEvents leaves out user input, so the dialog repaints
        // without clicks reaching the screen mid-import.
        progress.setValue(total > 0 ? int(done * 100 / total) : 100);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    runRule([&] {
        // Checked on each run for the table chosen at that moment, against the rights of the
        // screen that keeps it.
        requireCommandRights(m_db, importRightsHandler(table));
        const ImportResult r = importCsvFile(m_db, table, m_path, options);
        QStringList lines;
        for (const ImportProblem &p : r.problems)
            lines << (p.line > 0 ? QStringLiteral("Line %1: %2").arg(p.line).arg(p.reason) : p.reason);
        for (const QString &c : r.codesAdded)
            lines << QStringLiteral("Code added: ") + c;
        // Otherwise the count line reads, for a check of 10 rows with 8 good: Check only: 8 of 10
        // rows would be imported into the table.
        if (r.fileRejected)
            lines << QStringLiteral("The file was rejected; nothing was imported.");
        else
            lines << QStringLiteral("%1%2 of %3 rows %4 into %5.")
                         .arg(options.dryRun ? QStringLiteral("Check only: ") : QString())
                         .arg(r.imported)
                         .arg(r.rowsRead)
                         .arg(options.dryRun ? QStringLiteral("would be imported") : QStringLiteral("imported"), table);
        m_result->setPlainText(lines.join(QLatin1Char('\n')));
    });
}

// The lines the last import or export left in the result box.
QString CsvScreen::resultText() const { return m_result->toPlainText(); }

void CsvScreen::exportTable()
{
    const QString table = m_table->currentText();
    runRule([&] {
        // Rights are checked before the save dialog, so a user without them never picks a file;
        // the table's own rights from exportRights go with the Reports check.
        const std::vector<Right> rights = exportRights(table);
        requireCommandRights(m_db, "Reports1Click", &rights);
        const QString path = dialogs().saveFile(QStringLiteral("Export to a CSV file"), table + QStringLiteral(".csv"),
                                                QStringLiteral("CSV files (*.csv)"));
        // Cancelling the save dialog gives an empty path and writes nothing.
        if (path.isEmpty())
            return;
        const qint64 rows = exportTableToFile(m_db, table, path);
        m_result->setPlainText(QStringLiteral("Wrote %1 rows of %2 to %3.").arg(rows).arg(table, path));
    });
}

// ---------------------------------------------------------------- reliability figures

KpiScreen::KpiScreen(Database &db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("kpiscreen"));
    setWindowTitle(QStringLiteral("Reliability Figures"));
    resize(1000, 780);
    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_from = new DateBox(this);
    m_to = new DateBox(this);
    for (DateBox *e : {m_from, m_to})
        e->setFixedWidth(130);
    // Today minus 364 days through today is 365 days counting both ends, the same default the kpi
    // command uses.
    const QDate today = now().date();
    m_to->setDate(today);
    m_from->setDate(today.addDays(-364));
    top->addWidget(new QLabel(QStringLiteral("From : "), this));
    top->addWidget(m_from);
    top->addWidget(new QLabel(QStringLiteral("To : "), this));
    top->addWidget(m_to);
    top->addWidget(new QLabel(QStringLiteral("Charts for : "), this));
    m_machine = new QComboBox(this);
    m_machine->setObjectName(QStringLiteral("chartMachine"));
    // Data 0 stands for the whole plant; each machine entry carries its equipid.
    m_machine->addItem(QStringLiteral("The whole plant"), qint64(0));
    top->addWidget(m_machine);
    auto *show = new QPushButton(QStringLiteral("&Show"), this);
    top->addWidget(show);
    top->addStretch();
    auto *close = new QPushButton(QStringLiteral("&Close"), this);
    top->addWidget(close);
    lay->addLayout(top);
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("figures"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lay->addWidget(m_table, 1);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("figuresNote"));
    m_note->setWordWrap(true);
    lay->addWidget(m_note);
    m_charts = new QWidget(this);
    m_chartLayout = new QVBoxLayout(m_charts);
    m_chartLayout->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(m_charts, 2);
    connect(show, &QPushButton::clicked, this, &KpiScreen::refresh);
    // activated fires only on a user's choice, so the clear and refill of this box inside refresh
    // do not call refresh again.
    connect(m_machine, &QComboBox::activated, this, &KpiScreen::refresh);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    refresh();
}

KpiScreen::~KpiScreen() = default;

// Setting dates from code does not refresh by itself, so both setters call refresh.
void KpiScreen::setPeriod(const QDate &from, const QDate &to)
{
    m_from->setDate(from);
    m_to->setDate(to);
    refresh();
}

void KpiScreen::setChartMachine(qint64 equipid)
{
    // An equipid not in the list, or 0, selects the whole plant.
    const int i = m_machine->findData(equipid);
    m_machine->setCurrentIndex(i < 0 ? 0 : i);
    refresh();
}

namespace {

// A chart of one line over categories (months, weeks); a point only where the figure is defined.
QChart *lineChart(const QString &title, const QStringList &categories, const std::vector<std::optional<double>> &values,
                  double top)
{
    auto *line = new QLineSeries;
    line->setPointsVisible(true);
    // The y axis reaches at least top and stretches to the largest defined value; points sit at
    // their category index, so a month without a value has no point instead of shifting the later
    // ones.
    double most = top;
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i]) {
            line->append(double(i), *values[i]);
            most = std::max(most, *values[i]);
        }
    auto *chart = new QChart;
    chart->setTitle(title);
    chart->addSeries(line);
    auto *x = new QBarCategoryAxis;
    x->append(categories);
    chart->addAxis(x, Qt::AlignBottom);
    line->attachAxis(x);
    auto *y = new QValueAxis;
    y->setRange(0, most > 0 ? most : 1.0);
    chart->addAxis(y, Qt::AlignLeft);
    line->attachAxis(y);
    chart->legend()->hide();
    return chart;
}

} // namespace

void KpiScreen::refresh()
{
    runRule([&] {
        const QDate from = m_from->date(), to = m_to->date();
        // Both boxes are checked before anything is computed; a blank box and unreadable text get
        // different messages.
        for (const DateBox *box : {m_from, m_to})
            if (!box->date().isValid())
                throw TamselError(box->isBlank() ? QStringLiteral("Blank Date!.  Please select a Date")
                                                 : reports::NotADateText.arg(box->text().trimmed()));
        // Equal dates pass; only a reversed period is refused.
        if (from > to)
            throw TamselError(QStringLiteral("The first day must not be after the last."));
        const KpiReport r = computeKpis(m_db, from, to);
        const QStringList heads{"Machine", "Description", "Failures", "MTBF days", "MTTR hours", "Availability",
                                "PM compliance", "Open WOs", "0-7", "8-30", "31-90", "Over 90",
                                "Unplanned hours", "Planned hours", "PMs due", "PMs on time"};
        m_table->clear();
        m_table->setColumnCount(int(heads.size()));
        m_table->setHorizontalHeaderLabels(heads);
        // One row per machine and a last row for the plant's totals.
        m_table->setRowCount(int(r.machines.size()) + 1);
        auto row = [this](int i, const KpiFigures &f) {
            // An asterisk on PM compliance marks figures with PMs counted by their issue date,
            // explained in the note under the table.
            const QStringList cells{f.equipcode, f.description, QString::number(f.failures), kpiNumber(f.mtbfDays),
                                    kpiNumber(f.mttrHours), kpiPercent(f.availability),
                                    kpiPercent(f.pmCompliance) + (f.pmsByIssueDate > 0 ? QStringLiteral("*") : QString()),
                                    QString::number(f.openWorkOrders), QString::number(f.backlog[0]),
                                    QString::number(f.backlog[1]), QString::number(f.backlog[2]),
                                    QString::number(f.backlog[3]), QString::number(f.unplannedHours, 'f', 2),
                                    QString::number(f.plannedHours, 'f', 2), QString::number(f.pmsDue),
                                    QString::number(f.pmsOnTime)};
            for (int c = 0; c < cells.size(); ++c)
                m_table->setItem(i, c, new QTableWidgetItem(cells.at(c)));
        };
        for (size_t i = 0; i < r.machines.size(); ++i)
            row(int(i), r.machines[i]);
        row(int(r.machines.size()), r.plant);

        // The machines the charts may follow, the choice kept.
        const qint64 chosen = m_machine->currentData().toLongLong();
        m_machine->clear();
        m_machine->addItem(QStringLiteral("The whole plant"), qint64(0));
        for (const KpiFigures &f : r.machines)
            m_machine->addItem(f.equipcode + QStringLiteral(" - ") + f.description, f.equipid);
        m_machine->setCurrentIndex(std::max(0, m_machine->findData(chosen)));
        // Index 0 is the plant, so machine stays empty and the charts show the plant's figures.
        const std::optional<qint64> machine =
            m_machine->currentIndex() > 0 ? std::optional<qint64>(chosen) : std::nullopt;
        const QString subject = machine ? m_machine->currentText() : QStringLiteral("The plant");

        QStringList notes;
        // When counting stopped before the last day chosen, the note says up to which day.
        if (r.lastCounted.isValid() && r.lastCounted < to)
            notes << QStringLiteral("Counted up to %1 (today).").arg(DateTextFromDate(r.lastCounted));
        if (r.plant.pmsByIssueDate > 0)
            notes << QStringLiteral("* %1 PMs issued before due days were kept are counted by their issue date.")
                         .arg(r.plant.pmsByIssueDate);
        notes << QStringLiteral("The definitions: docs/reliability.md.");
        m_note->setText(notes.join(QLatin1Char(' ')));

        // A bar a machine (its failures); the month by month figures and the backlog by week of
        // the plant or the machine chosen.
        while (QLayoutItem *item = m_chartLayout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        auto *bars = new QBarSet(QStringLiteral("Failures"));
        QStringList codes;
        // most starts at 1, so the axis has a range even when no machine failed.
        qint64 most = 1;
        for (const KpiFigures &f : r.machines) {
            if (codes.size() >= 40)   // the 40 first machines: more bars cannot be read
                break;
            *bars << double(f.failures);
            codes << f.equipcode;
            most = std::max(most, f.failures);
        }
        auto *series = new QBarSeries;
        series->append(bars);
        auto *byMachine = new QChart;
        byMachine->setTitle(QStringLiteral("Failures by machine"));
        byMachine->addSeries(series);
        auto *x = new QBarCategoryAxis;
        x->append(codes);
        byMachine->addAxis(x, Qt::AlignBottom);
        series->attachAxis(x);
        auto *y = new QValueAxis;
        y->setRange(0, double(most));
        byMachine->addAxis(y, Qt::AlignLeft);
        series->attachAxis(y);
        byMachine->legend()->hide();

        // The plant's months come with the report; for one machine, the figures are computed again
        // for that machine only.
        const std::vector<KpiMonth> months = machine ? computeKpis(m_db, from, to, machine).months : r.months;
        QStringList monthNames;
        std::vector<std::optional<double>> available, mtbf;
        for (const KpiMonth &m : months) {
            monthNames << m.month.toString(QStringLiteral("MM/yyyy"));
            // Availability comes as a fraction and is charted as a percent; months without a value
            // stay empty.
            available.push_back(m.availability ? std::optional<double>(*m.availability * 100.0) : std::nullopt);
            mtbf.push_back(m.mtbfDays);
        }
        QStringList weekNames;
        std::vector<std::optional<double>> open;
        // Backlog weeks are labelled by their last day.
        for (const KpiWeek &w : backlogByWeek(m_db, from, to, machine)) {
            weekNames << w.end.toString(QStringLiteral("MM/dd"));
            open.push_back(double(w.open));
        }

        auto *charts = new QWidget;
        auto *grid = new QGridLayout(charts);
        grid->setContentsMargins(0, 0, 0, 0);
        // Each chart goes in a QChartView on a 2 by 2 grid: failures and availability on top, MTBF
        // and backlog below.
        auto add = [&](QChart *chart, const QString &name, int rowAt, int column) {
            auto *view = new QChartView(chart);
            view->setObjectName(name);
            grid->addWidget(view, rowAt, column);
        };
        add(byMachine, QStringLiteral("failuresChart"), 0, 0);
        add(lineChart(subject + QStringLiteral(": availability % by month"), monthNames, available, 100.0),
            QStringLiteral("availabilityChart"), 0, 1);
        add(lineChart(subject + QStringLiteral(": MTBF days by month"), monthNames, mtbf, 1.0),
            QStringLiteral("mtbfChart"), 1, 0);
        add(lineChart(subject + QStringLiteral(": open work orders by week"), weekNames, open, 1.0),
            QStringLiteral("backlogChart"), 1, 1);
        // The grid goes into m_chartLayout, where the next refresh finds and deletes it.
        m_chartLayout->addWidget(charts);
    });
}

} // namespace tamsel
