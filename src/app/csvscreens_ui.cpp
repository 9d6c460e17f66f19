#include "app/csvscreens_ui.h"
#include "app/access.h"
#include "app/csvcli.h"
#include "app/csvfile.h"
#include "app/dialogs.h"
#include "app/filesafety.h"
#include "app/helpers.h"
#include "app/kpi.h"
#include "app/tableexport.h"
#include "app/tableimport.h"
#include "data/database.h"
#include "data/schema.h"
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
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

const int PreviewRows = 10;

QString percent(const std::optional<double> &v) { return v ? QString::number(*v * 100.0, 'f', 2) + "%" : "-"; }
QString number(const std::optional<double> &v) { return v ? QString::number(*v, 'f', 2) : "-"; }

// Runs a rule a screen starts: its error in the error box.
template <typename Fn>
bool runRule(Fn fn)
{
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
    QObject::connect(csv, &QAction::triggered, parent, [&db, parent] {
        CsvScreen screen(db, parent);
        screen.exec();
    });
    QAction *kpi = menu->addAction(QStringLiteral("&Reliability Figures..."));
    kpi->setObjectName(QStringLiteral("ReliabilityFigures1"));
    QObject::connect(kpi, &QAction::triggered, parent, [&db, parent] {
        if (!runRule([&] { requireCommandRights(db, QStringLiteral("Reports1Click")); }))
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
    if (isEquipmentDetail(*t) && !t->field(QStringLiteral("equipcode")))
        fields << QStringLiteral("equipcode");
    m_mapping->setRowCount(int(fields.size()));
    for (int i = 0; i < fields.size(); ++i) {
        auto *name = new QTableWidgetItem(fields.at(i));
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        m_mapping->setItem(i, 0, name);
        auto *box = new QComboBox(m_mapping);
        box->addItem(QStringLiteral("(none)"));
        box->addItems(m_header);
        // By name, as the import matches them.
        for (int c = 0; c < m_header.size(); ++c)
            if (m_header.at(c).trimmed().compare(fields.at(i), Qt::CaseInsensitive) == 0)
                box->setCurrentIndex(c + 1);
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
        if (!f.atEnd())
            head.truncate(head.lastIndexOf('\n') + 1);
        const CsvContent csv = readCsv(head);
        if (!csv.ok())
            throw TamselError(QStringLiteral("%1, line %2: %3").arg(QFileInfo(path).fileName()).arg(csv.errorLine).arg(csv.error));
        m_path = path;
        m_file->setText(QStringLiteral("File : ") + QFileInfo(path).absoluteFilePath());
        if (csv.records.empty())
            return;
        m_header = csv.records.front().cells;
        m_preview->setColumnCount(int(m_header.size()));
        m_preview->setHorizontalHeaderLabels(m_header);
        const int rows = int(std::min<size_t>(csv.records.size() - 1, PreviewRows));
        m_preview->setRowCount(rows);
        for (int r = 0; r < rows; ++r) {
            const QStringList &cells = csv.records[size_t(r) + 1].cells;
            for (int c = 0; c < cells.size() && c < m_header.size(); ++c)
                m_preview->setItem(r, c, new QTableWidgetItem(cells.at(c)));
        }
    });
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
        const auto *box = qobject_cast<QComboBox *>(m_mapping->cellWidget(i, 1));
        if (box && box->currentIndex() > 0)
            options.map.push_back({m_mapping->item(i, 0)->text(), box->currentText()});
    }
    options.keepGood = m_keepGood->isChecked();
    options.addCodes = m_addCodes->isChecked();
    options.dryRun = m_dryRun->isChecked();
    QProgressDialog progress(QStringLiteral("Importing..."), QString(), 0, 100, this);
    progress.setMinimumDuration(500);
    options.progress = [&progress](qint64 done, qint64 total) {
        progress.setValue(total > 0 ? int(done * 100 / total) : 100);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    runRule([&] {
        requireCommandRights(m_db, importRightsHandler(table));
        const ImportResult r = importCsvFile(m_db, table, m_path, options);
        QStringList lines;
        for (const ImportProblem &p : r.problems)
            lines << (p.line > 0 ? QStringLiteral("Line %1: %2").arg(p.line).arg(p.reason) : p.reason);
        for (const QString &c : r.codesAdded)
            lines << QStringLiteral("Code added: ") + c;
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

QString CsvScreen::resultText() const { return m_result->toPlainText(); }

void CsvScreen::exportTable()
{
    const QString table = m_table->currentText();
    runRule([&] {
        const std::vector<Right> rights = exportRights(table);
        requireCommandRights(m_db, QStringLiteral("Reports1Click"), &rights);
        const QString path = dialogs().saveFile(QStringLiteral("Export to a CSV file"), table + QStringLiteral(".csv"),
                                                QStringLiteral("CSV files (*.csv)"));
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
    resize(900, 700);
    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_from = new QDateEdit(this);
    m_to = new QDateEdit(this);
    for (QDateEdit *e : {m_from, m_to}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    }
    const QDate today = now().date();
    m_to->setDate(today);
    m_from->setDate(today.addDays(-364));
    top->addWidget(new QLabel(QStringLiteral("From : "), this));
    top->addWidget(m_from);
    top->addWidget(new QLabel(QStringLiteral("To : "), this));
    top->addWidget(m_to);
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
    m_charts = new QWidget(this);
    m_chartLayout = new QVBoxLayout(m_charts);
    m_chartLayout->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(m_charts, 1);
    connect(show, &QPushButton::clicked, this, &KpiScreen::refresh);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    refresh();
}

KpiScreen::~KpiScreen() = default;

void KpiScreen::setPeriod(const QDate &from, const QDate &to)
{
    m_from->setDate(from);
    m_to->setDate(to);
    refresh();
}

void KpiScreen::refresh()
{
    runRule([&] {
        if (m_from->date() > m_to->date())
            throw TamselError(QStringLiteral("The first day must not be after the last."));
        const KpiReport r = computeKpis(m_db, m_from->date(), m_to->date());
        const QStringList heads{"Machine", "Description", "Failures", "MTBF days", "MTTR hours", "Availability",
                                "PM compliance", "Open WOs", "0-7", "8-30", "31-90", "Over 90"};
        m_table->clear();
        m_table->setColumnCount(int(heads.size()));
        m_table->setHorizontalHeaderLabels(heads);
        m_table->setRowCount(int(r.machines.size()) + 1);
        auto row = [this](int i, const KpiFigures &f) {
            const QStringList cells{f.equipcode, f.description, QString::number(f.failures), number(f.mtbfDays),
                                    number(f.mttrHours), percent(f.availability), percent(f.pmCompliance),
                                    QString::number(f.openWorkOrders), QString::number(f.backlog[0]),
                                    QString::number(f.backlog[1]), QString::number(f.backlog[2]),
                                    QString::number(f.backlog[3])};
            for (int c = 0; c < cells.size(); ++c)
                m_table->setItem(i, c, new QTableWidgetItem(cells.at(c)));
        };
        for (size_t i = 0; i < r.machines.size(); ++i)
            row(int(i), r.machines[i]);
        row(int(r.machines.size()), r.plant);

        // A bar a machine (its failures), and the plant's month by month.
        while (QLayoutItem *item = m_chartLayout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        auto *bars = new QBarSet(QStringLiteral("Failures"));
        QStringList codes;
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

        auto *trend = new QLineSeries;
        trend->setName(QStringLiteral("Availability %"));
        QStringList months;
        for (size_t i = 0; i < r.months.size(); ++i) {
            trend->append(double(i), r.months[i].availability ? *r.months[i].availability * 100.0 : 100.0);
            months << r.months[i].month.toString(QStringLiteral("MM/yyyy"));
        }
        auto *byMonth = new QChart;
        byMonth->setTitle(QStringLiteral("The plant's availability by month"));
        byMonth->addSeries(trend);
        auto *mx = new QBarCategoryAxis;
        mx->append(months);
        byMonth->addAxis(mx, Qt::AlignBottom);
        trend->attachAxis(mx);
        auto *my = new QValueAxis;
        my->setRange(0, 100);
        byMonth->addAxis(my, Qt::AlignLeft);
        trend->attachAxis(my);
        byMonth->legend()->hide();
        auto *charts = new QWidget;
        auto *side = new QHBoxLayout(charts);
        side->setContentsMargins(0, 0, 0, 0);
        side->addWidget(new QChartView(byMachine));
        side->addWidget(new QChartView(byMonth));
        m_chartLayout->addWidget(charts);
    });
}

} // namespace tamsel
