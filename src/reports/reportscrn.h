#pragma once
#include "widgets/multirowtabs.h"
// The Reports screen: a tabbed page of buttons, one tab per subject.  A button either starts
// a report at once or reveals its parameter boxes (a lookup list or a date box); leaving a
// box with a valid value stores it in the session's report parameters and starts the report.
// Its tabs, buttons and boxes are those the report catalogue names; buttons whose report
// family is not written yet are disabled.

#include "reports/reportcatalogue.h"

#include <QDialog>
#include <functional>
#include <map>
#include <memory>

class QLabel;
class QPushButton;

namespace tamsel {

class Database;
class DbLookupCombo;

// The one place a lookup box of the screen is made: a list of one field of a table, in the
// order of the screen's cursor on it (`copy` picks one of the two equipment cursors).
DbLookupCombo *makeLookupBox(QWidget *parent, reports::ReportTables &tables, const QString &table, int copy,
                             const QString &field);

class Treportsscreen : public QDialog {
    Q_OBJECT
public:
    // How a report is run: the catalogue entry, and the report built from the session's
    // parameters (nullptr when its family is not available).  The screen's own runner shows
    // the output options and the rest through executeReport; tests put their own in.
    using ReportRunner = std::function<void(const reports::ReportEntry &entry, const reports::Report *report)>;

    // Opens the screen's cursors on its 25 tables.
    explicit Treportsscreen(Database &db, QWidget *parent = nullptr);
    ~Treportsscreen() override;

    void setReportRunner(ReportRunner runner) { m_runner = std::move(runner); }
    reports::ReportTables &tables() { return *m_tables; }

    MultiRowTabWidget *tabs() const { return PageControl1; }
    // A button by its caption on a tab; nullptr when there is none.
    QPushButton *button(const QString &tab, const QString &caption) const;
    QList<QPushButton *> buttons(const QString &tab) const;
    // A parameter box by its object name, and the label shown beside it.
    QWidget *box(const QString &name) const;
    QLabel *boxLabel(const QString &name) const;
    QStringList boxNames() const;
    // The text a box holds: a date box as shown ("  /  /    " when empty), a list its choice.
    QString boxText(const QString &name) const;
    // Types into a date box or picks a list entry (tests and the calendar).
    void setBoxText(const QString &name, const QString &text);
    // Reads a list box's entries again from its table.
    void refillList(const QString &name);

    // Leaving a parameter box: the validation, the parameters, what follows.  False when the
    // value was refused (the focus is kept in the box).
    bool leaveBox(const QString &name);
    // Starts a report; `pickedText` is the trimmed text of the box that started it.
    void startReport(const reports::ReportEntry &entry, const QString &pickedText = QString());

    QPushButton *closeButton() const { return sBitBtn1; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Box;
    void buildTabs();
    void makeBox(reports::BoxId id, QWidget *page);
    void buttonClicked(const reports::ReportEntry &entry, const reports::Starter &starter);
    void runSteps(const reports::BoxRule &rule, const std::vector<reports::BoxStep> &steps, const QString &picked);
    void revealBox(const QString &name, bool focus);
    void hideBox(const QString &name);
    void defaultRunner(const reports::ReportEntry &entry, const reports::Report *report);

    Database &m_db;
    std::unique_ptr<reports::ReportTables> m_tables;
    ReportRunner m_runner;
    std::map<QString, std::unique_ptr<Box>> m_boxes;
    std::map<QString, QList<QPushButton *>> m_buttons;
    bool m_inExit = false;

    QLabel *sLabel1 = nullptr;           // "Reports Screen"
    MultiRowTabWidget *PageControl1 = nullptr;
    QPushButton *sBitBtn1 = nullptr;     // Close
};

} // namespace tamsel
