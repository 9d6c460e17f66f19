#pragma once
// The CSV screen (a table exported, a file imported with a preview of its first rows, the
// column of each field and the result) and the reliability figures screen (a table of the
// figures per machine and for the plant, a bar a machine, and for the plant or one machine the
// availability and MTBF by month and the open work orders by week).
// Both are thin: the rules are tableexport, tableimport and kpi; the rights those of the main
// screen's commands.

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QTableWidget;
class QCheckBox;
class QVBoxLayout;

namespace tamsel {

class Database;
class DateBox;

// The two entries of the "&Set Up" menu: "CSV &Import / Export..." and "&Reliability Figures...".
void addCsvMenuEntries(QMenu *menu, Database &db, QWidget *parent);

class CsvScreen : public QDialog {
    Q_OBJECT
public:
    CsvScreen(Database &db, QWidget *parent = nullptr);
    ~CsvScreen() override;
    // The file to import, read for the preview and the column choices.
    void loadFile(const QString &path);
    // Imports the loaded file with the choices shown; the result in the result box.
    void runImport();
    QString resultText() const;
    // The buttons: a file chosen through the dialogs interface.
    void chooseFile();
    void exportTable();

private:
    void tableChanged();
    Database &m_db;
    QComboBox *m_table;
    QLabel *m_file;
    QTableWidget *m_preview;
    QTableWidget *m_mapping;
    QCheckBox *m_keepGood, *m_addCodes, *m_dryRun;
    QPlainTextEdit *m_result;
    QString m_path;
    QStringList m_header;
};

class KpiScreen : public QDialog {
    Q_OBJECT
public:
    KpiScreen(Database &db, QWidget *parent = nullptr);
    ~KpiScreen() override;
    void setPeriod(const QDate &from, const QDate &to);
    // The charts by month and by week follow this machine (0: the whole plant).
    void setChartMachine(qint64 equipid);
    void refresh();
    const QTableWidget *figures() const { return m_table; }
    // The period's first and last days, typed in the date style or picked on a calendar.
    DateBox *fromBox() const { return m_from; }
    DateBox *toBox() const { return m_to; }

private:
    Database &m_db;
    DateBox *m_from, *m_to;
    QComboBox *m_machine;
    QTableWidget *m_table;
    QLabel *m_note;
    QWidget *m_charts;
    QVBoxLayout *m_chartLayout;
};

} // namespace tamsel
