// The CSV screen and the reliability figures screen: a file previewed, its columns matched by
// name and chosen by hand, imported with the result shown; an export; rights refused; the
// figures' table and its charts.
#include "app/csvscreens_ui.h"
#include "app/helpers.h"
#include "app/session.h"
#include "data/database.h"
#include "testsupport.h"
#include "widgets/dbdateedit.h"
#include "widgets/widgetfixture.h"
#include <QChartView>
#include <QXYSeries>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace tamsel;
using tamsel::test::addRow;
using tamsel::test::WidgetFixture;

namespace {

QComboBox *columnBox(CsvScreen &s, const QString &field)
{
    auto *mapping = s.findChild<QTableWidget *>("mapping");
    for (int i = 0; i < mapping->rowCount(); ++i)
        if (mapping->item(i, 0)->text() == field)
            return qobject_cast<QComboBox *>(mapping->cellWidget(i, 1));
    return nullptr;
}

qint64 count(Database &db, const QString &table)
{
    qint64 n = 0;
    db.select("SELECT COUNT(*) FROM " + table, {}, [&](const Database::Row &r) { n = r.integer(0); });
    return n;
}

} // namespace

TEST(CsvScreens, PreviewMappingImportAndExport)
{
    WidgetFixture f;
    resetSession();
    for (Right r : {Right::inassets, Right::inreports})
        session().Rights.set(r, true);
    addRow(*f.t.db, "equipment", {{"equipcode", "PM-1"}, {"description", "PAPER MACHINE 1"}});
    const QString path = f.t.file("log.csv");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Machine,logdate,hours\r\nPM-1,2026-02-01,1.30\r\nPM-1,2026-02-02,2\r\nPM-9,2026-02-03,1\r\n");
    file.close();

    CsvScreen s(*f.t.db, &f.window);
    s.findChild<QComboBox *>("tableBox")->setCurrentText("assetlog");
    f.dlg.fileAnswers.push_back(path);
    s.chooseFile();
    auto *preview = s.findChild<QTableWidget *>("preview");
    ASSERT_EQ(preview->rowCount(), 3);
    EXPECT_EQ(preview->item(1, 0)->text(), "PM-1");
    // Matched by name; the machine's code chosen by hand.
    ASSERT_TRUE(columnBox(s, "logdate") && columnBox(s, "equipcode"));
    EXPECT_EQ(columnBox(s, "logdate")->currentText(), "logdate");
    EXPECT_EQ(columnBox(s, "equipcode")->currentText(), "(none)");
    columnBox(s, "equipcode")->setCurrentText("Machine");

    s.runImport();
    EXPECT_TRUE(s.resultText().contains("Line 4: no machine has the code \"PM-9\"")) << s.resultText().toStdString();
    EXPECT_TRUE(s.resultText().contains("nothing was imported"));
    EXPECT_EQ(count(*f.t.db, "assetlog"), 0);
    s.findChild<QCheckBox *>()->setChecked(true);   // the good rows
    s.runImport();
    EXPECT_TRUE(s.resultText().contains("2 of 3 rows imported into assetlog")) << s.resultText().toStdString();
    EXPECT_EQ(count(*f.t.db, "assetlog"), 2);

    const QString out = f.t.file("out.csv");
    f.dlg.fileAnswers.push_back(out);
    s.exportTable();
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("logid,equipid,logdate,wotype,Failurecode,hours,reason\r\n1,1,2026-02-01,"));

    // Without the right to the equipment screen nothing is imported.
    session().Rights.set(Right::inassets, false);
    f.dlg.clear();
    s.runImport();
    EXPECT_EQ(f.dlg.last(), "Insufficient Rights. See your Administrator.");
    EXPECT_EQ(count(*f.t.db, "assetlog"), 2);
    resetSession();
}

TEST(CsvScreens, ReliabilityFiguresTableAndCharts)
{
    WidgetFixture f;
    setClock([] { return QDateTime(QDate(2026, 3, 1), QTime(9, 0)); });
    for (const char *code : {"B", "A"})
        addRow(*f.t.db, "equipment", {{"equipcode", code}});
    addRow(*f.t.db, "assetlog", {{"equipid", "2"}, {"logdate", "01/02/2026"}, {"Failurecode", "X"}, {"hours", "2.30"}});
    addRow(*f.t.db, "assetlog", {{"equipid", "2"}, {"logdate", "01/06/2026"}, {"Failurecode", "X"}, {"hours", "1.30"}});
    addRow(*f.t.db, "workorder", {{"equipid", "1"}, {"created", "01/03/2026"}, {"Closed", "False"}});
    KpiScreen s(*f.t.db, &f.window);
    s.setPeriod(QDate(2026, 1, 1), QDate(2026, 2, 28));
    const QTableWidget *t = s.figures();
    ASSERT_EQ(t->rowCount(), 3);
    EXPECT_EQ(t->item(0, 0)->text(), "A");
    EXPECT_EQ(t->item(0, 2)->text(), "2");
    EXPECT_EQ(t->item(0, 3)->text(), "29.42");   // (59 x 24 - 4) / 2 / 24
    EXPECT_EQ(t->item(0, 4)->text(), "2.00");
    EXPECT_EQ(t->item(2, 0)->text(), "PLANT");
    EXPECT_EQ(s.findChildren<QChartView *>().size(), 4);

    // The points of a chart's line, by the chart's name.
    auto points = [&s](const char *name) {
        auto *view = s.findChild<QChartView *>(QString::fromLatin1(name));
        EXPECT_NE(view, nullptr) << name;
        auto *line = view ? qobject_cast<QXYSeries *>(view->chart()->series().value(0)) : nullptr;
        return line ? line->points() : QList<QPointF>();
    };
    // The plant's: January and February; a month without failures has no MTBF.
    EXPECT_EQ(points("availabilityChart").size(), 2);
    ASSERT_EQ(points("mtbfChart").size(), 1);
    EXPECT_NEAR(points("mtbfChart").at(0).y(), (2 * 744 - 4.0) / 2 / 24, 1e-9);
    // B's work order open from 01/03: in every week's count, nine weeks up to 02/28.
    const QList<QPointF> weeks = points("backlogChart");
    ASSERT_EQ(weeks.size(), 9);
    EXPECT_EQ(weeks.at(0).y(), 1.0);
    EXPECT_EQ(weeks.at(8).y(), 1.0);

    // Machine A alone: its own hours only.
    s.setChartMachine(2);
    ASSERT_EQ(points("mtbfChart").size(), 1);
    EXPECT_NEAR(points("mtbfChart").at(0).y(), (744 - 4.0) / 2 / 24, 1e-9);
    EXPECT_EQ(points("backlogChart").at(0).y(), 0.0);
    EXPECT_TRUE(f.dlg.shown.empty());

    // The period is typed in the date style; a blank day or one that does not exist is
    // refused with the error box, and the figures shown stay.
    const std::vector<std::pair<QString, QString>> refused = {
        {"", "Blank Date!.  Please select a Date"}, {"02302026", "\"02/30/2026\" is not a valid date."}};
    for (const auto &[typed, error] : refused) {
        SCOPED_TRACE(typed.toStdString());
        f.dlg.clear();
        s.fromBox()->lineEdit()->clear();
        QTest::keyClicks(s.fromBox()->lineEdit(), typed);
        s.refresh();
        EXPECT_EQ(f.dlg.texts("error"), QStringList{error});
        EXPECT_EQ(t->item(2, 0)->text(), "PLANT");
    }
    s.fromBox()->setDate(QDate(2026, 1, 1));
    f.dlg.clear();
    s.refresh();
    EXPECT_TRUE(f.dlg.shown.empty());
    EXPECT_EQ(s.fromBox()->text(), "01/01/2026");
    setClock({});
}
