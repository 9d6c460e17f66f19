#pragma once
// The equipment screen: the register of the plant's machines and, for the machine in hand,
// its alarms, down-time log, parts list, master PM list, issued and closed PMs and work
// orders, on eight tabs of one window.  The equipment table is the master; eight tables
// follow the machine in hand on `equipid`, two more follow the work order in hand on
// `woid`, the rest feed the drop-down lists.  Created once at start-up with its 21 tables
// open; shown modally on the tab that ScreenSelector names.
//
// The screen is split by tab: this file's .cpp builds the frame and the Equipment tab,
// equipscrn_logs_ui.cpp the Alarms and Log tabs, equipscrn_parts_ui.cpp the Parts List.

#include "app/access.h"
#include "app/screens.h"
#include "equipment/equiprules.h"
#include "widgets/entryscreen.h"
#include <QHash>
#include <QStyledItemDelegate>
#include <array>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace tamsel {

class DbCheckBox;
class DbDateEdit;
class DbEdit;
class DbGrid;
class DbLookupCombo;
class DbMemo;
class DbNavigator;
class InfoBar;
class TRecNoLabel;

// The drill-down tree's items: a selected leaf yellow with red text, every other item
// money green with the window's text colour.
class DrillDownItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static const QColor MoneyGreen;
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

class Tequipmentscreen : public EntryScreen {
    Q_OBJECT
public:
    // A small glyph button beside a drop-down list that opens the screen keeping that list.
    struct QuickButton {
        QToolButton *button;
        ScreenId opens;
        int selector;         // ScreenSelector for the pick-list screen; SelectorUnchanged else
        Right right;
    };

    explicit Tequipmentscreen(Database &db, QWidget *parent = nullptr);
    ~Tequipmentscreen() override;

    // ---- tables, by name (the 21 the screen keeps open)
    TableCursor *table(const QString &name) const;
    TableCursor *equipment() const { return m_equipment; }

    // ---- the frame
    QTabWidget *pages() const { return sPageControl1; }
    QTabWidget *workOrderPages() const { return sPageControl2; }
    QLabel *titleLine(EquipTab tab) const { return m_titles[size_t(tab)]; }
    DbNavigator *navigator() const { return sDBNavigator1; }
    TRecNoLabel *recNoLabel() const { return m_recNo; }
    InfoBar *infoBar() const { return m_infoBar; }
    QPushButton *closeButton() const { return m_close; }

    // ---- the controls of the tabs: by table and field, and their grids
    QWidget *control(const QString &table, const QString &field) const;
    DbEdit *edit(const QString &table, const QString &field) const;
    DbGrid *equipmentGrid() const { return sDBGrid1; }
    DbGrid *alarmGrid() const { return m_alarmGrid; }
    DbGrid *logGrid() const { return m_logGrid; }
    DbGrid *partsGrid() const { return m_partsGrid; }
    DbGrid *pickerGrid() const { return m_picker; }
    DbNavigator *alarmNavigator() const { return m_alarmNav; }
    DbNavigator *logNavigator() const { return m_logNav; }
    DbNavigator *partsNavigator() const { return m_partsNav; }
    TRecNoLabel *alarmRecNo() const { return m_alarmRecNo; }
    TRecNoLabel *logRecNo() const { return m_logRecNo; }
    TRecNoLabel *partsRecNo() const { return m_partsRecNo; }
    const std::vector<QuickButton> &quickButtons() const { return m_quick; }
    QWidget *drillDownTree() const { return TV; }

    // ---- actions, as the controls start them
    // Shows the tab ScreenSelector names (the tab last shown stays for other values).
    void selectTabBySelector();
    // Rebuilds the five title lines from the description in hand.
    void rebuildTitles();
    // A quick button: the screen it opens, or the error box without the right.
    void quickButtonClick(const QuickButton &quick);
    // "Attach:": a file from the attach folder appended to the machine's attachments.
    void attachClick();
    // Parts list: the information field left; the picker grid shown; a row of it picked.
    void partInfoExit();
    void stockNumberEnter();
    void pickerDoubleClick(int row);
    // The drill-down tree: a leaf picked gives the work order in hand its work area.
    void onLeafNodeChecked(const QString &leafText);

protected:
    void screenShown() override;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TableCursor *openTable(const QString &name, const QString &index);
    void buildEquipmentTab(QWidget *page);
    void buildAlarmsTab(QWidget *page);
    void buildLogTab(QWidget *page);
    void buildPartsTab(QWidget *page);
    void buildWorkOrderTabs(QWidget *page);
    void tabShown(int index);
    QLabel *addTitle(QWidget *page, EquipTab tab);
    QToolButton *addQuickButton(ScreenId opens, int selector, Right right);
    void registerControl(const QString &table, const QString &field, QWidget *control);
    // The first field of a tab a navigator's Insert goes to; the beep after its moves.
    void hookDetailNavigator(DbNavigator *nav, QWidget *firstField);
    void equipmentNavigated(int button);
    void partsNavigated(int button);

    Database &m_db;
    std::vector<std::unique_ptr<TableCursor>> m_tables;
    TableCursor *m_equipment = nullptr, *m_alarm = nullptr, *m_assetlog = nullptr, *m_partslist = nullptr,
                *m_inventory = nullptr, *m_workorder = nullptr;
    QHash<QString, QWidget *> m_controls;   // "table.field", lower case

    QTabWidget *sPageControl1 = nullptr, *sPageControl2 = nullptr;
    std::array<QLabel *, EquipTabCount> m_titles{};
    DbNavigator *sDBNavigator1 = nullptr, *m_alarmNav = nullptr, *m_logNav = nullptr, *m_partsNav = nullptr;
    TRecNoLabel *m_recNo = nullptr, *m_alarmRecNo = nullptr, *m_logRecNo = nullptr, *m_partsRecNo = nullptr;
    DbGrid *sDBGrid1 = nullptr, *m_alarmGrid = nullptr, *m_logGrid = nullptr, *m_partsGrid = nullptr,
           *m_picker = nullptr;
    DbEdit *m_codeEdit = nullptr, *m_descEdit = nullptr, *m_partInfo = nullptr;
    DbLookupCombo *m_stockCombo = nullptr;
    std::vector<QuickButton> m_quick;
    QWidget *TV = nullptr;
    InfoBar *m_infoBar = nullptr;
    QPushButton *m_close = nullptr;
    bool m_pickerBound = false;
    bool m_placed = false;
};

// The drill-down tree of "Open a Work Order" until the search tree view is in: a plain tree
// named TV, hidden, drawing its items with DrillDownItemDelegate.
QWidget *makeDrillDownTree(QWidget *parent);

} // namespace tamsel
