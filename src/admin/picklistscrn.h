#pragma once
// The pick-list screen: one tab per code list (departments, failure codes, locations,
// priority codes, status codes, trades, warranty types, work-order types, incident types).
// Each tab edits its table row by row, finds an entry by its first characters and prints
// the list.  The nine tabs are built from one table of descriptions (pickListTabs()), so a
// new list is one more row there, not one more copy of a tab.
//
// The screen is created once at start-up with its nine tables open and is shown modally
// after ScreenSelector has been set to say which tab to open.

#include "app/screens.h"
#include "data/tablecursor.h"
#include "reports/reportcatalogue.h"

#include "widgets/entryscreen.h"
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace tamsel {

class Database;
class DbEdit;
class DbNavigator;
class TRecNoLabel;

// One bound edit of a tab.
struct PickListEdit {
    QString field;        // the field edited
    QString label;        // the label left of the edit
    QString help;         // the information-bar text
    QString name;         // the control's name (sDBEdit1 ...)
    int width;            // pixels
};

// Everything that makes one tab what it is.
struct PickListTab {
    QString caption;              // the tab's caption, with its accelerator
    QString table;
    QString index;                // the order the list is edited in
    QString findIndex;            // the index a find switches to for good; empty: stays
    QString title;                // across the top of the tab
    std::vector<PickListEdit> edits;   // the first is the key a find searches
    bool capitals;                // letters typed become capitals
    QString findCaption, findName;
    QString listingName;          // the listing button (its caption is the catalogue's)
    QString findPrompt;           // the input box's prompt
    QString report;               // what the listing button prints: its name in the report catalogue
    QStringList guidance;         // the memo below, line by line
};

// The nine tabs, in tab order (tab 1 first).
const std::vector<PickListTab> &pickListTabs();
// The caption of a tab's listing button, as the report catalogue names it.
QString listingCaption(int tab);
constexpr int PickListTabCount = 9;

class Tpicklistscreen : public EntryScreen {
    Q_OBJECT
public:
    static const QString FindCaption;   // "Find by typing in first 3 characters."

    // FormCreate: chooses the first tab and opens the nine tables.
    Tpicklistscreen(Database &db, QWidget *parent = nullptr);
    ~Tpicklistscreen() override;

    // ---- the controls, by tab (0-based)
    QTabWidget *pageControl() const { return sPageControl1; }
    QWidget *sheet(int tab) const { return m_tabs[size_t(tab)].sheet; }
    DbEdit *edit(int tab, int n = 0) const { return m_tabs[size_t(tab)].edits[size_t(n)]; }
    DbNavigator *navigator(int tab) const { return m_tabs[size_t(tab)].navigator; }
    TRecNoLabel *recNoLabel(int tab) const { return m_tabs[size_t(tab)].recNo; }
    QPushButton *findButton(int tab) const { return m_tabs[size_t(tab)].find; }
    QPushButton *listingButton(int tab) const { return m_tabs[size_t(tab)].listing; }
    QPlainTextEdit *memo(int tab) const { return m_tabs[size_t(tab)].memo; }
    TableCursor *cursor(int tab) const { return m_tabs[size_t(tab)].cursor.get(); }
    QPushButton *closeButton() const { return sBitBtn1; }

    // ---- the handlers
    // Selects the tab ScreenSelector names (0 and 1: the first; other values: no change).
    void FormShow();
    // Find on a tab: what is typed is posted, then the input box and the nearest entry in
    // the list's order.
    void findEntry(int tab);
    // Prints a tab's list (the row being typed posted first), over the tab's own table in
    // the order it stands in.
    void printListing(int tab);
    // "&Close": posts every list being edited or inserted, then hides the screen.  A post
    // the store refuses is reported and the screen stays open with the entry in hand.
    bool sBitBtn1Click();

protected:
    void screenShown() override;   // the tab ScreenSelector names, the focus on its first edit
    bool postPending() override;

private:
    struct Tab {
        QWidget *sheet = nullptr;
        std::unique_ptr<TableCursor> cursor;
        std::vector<DbEdit *> edits;
        DbNavigator *navigator = nullptr;
        TRecNoLabel *recNo = nullptr;
        QPushButton *find = nullptr;
        QPushButton *listing = nullptr;
        QPlainTextEdit *memo = nullptr;
    };

    void buildTab(int tab);
    void focusFirstEdit(int tab);
    void onFocusChanged(QWidget *old, QWidget *now);
    int tabOf(QWidget *w) const;

    Database &m_db;
    std::array<Tab, PickListTabCount> m_tabs;
    std::unique_ptr<TableCursor> m_company;
    QTabWidget *sPageControl1 = nullptr;
    QPushButton *sBitBtn1 = nullptr;     // "&Close"
};

} // namespace tamsel
