#pragma once
// The equipment screen's "  Work Orders " tab: four sub-tabs for the work orders of the
// machine in hand ("Open a Work Order", "Assign Parts", "Assign Trades", "Close Work
// Order"), each with its fields, record counter, navigator and (for the lines) grid, and the
// drill-down tree of "Open a Work Order" that gives the work order in hand its work area.
// The rules are in equipment/workorders.h: the screen binds the controls and calls them.
#include "equipment/equippage_ui.h"
#include <QStyledItemDelegate>
#include <array>
#include <memory>

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tamsel {

namespace reports {
class ScreenReports;
}

// The drill-down tree's items: a selected leaf yellow with red text, every other item
// money green with the window's text colour.
class DrillDownItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static const QColor MoneyGreen;
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

// The drill-down tree of "Open a Work Order": the search tree view named TV, hidden, over the
// equipment outline file, drawing its items with DrillDownItemDelegate.
QWidget *makeDrillDownTree(QWidget *parent);

class WorkOrdersPage : public EquipPage {
    Q_OBJECT
public:
    explicit WorkOrdersPage(Tequipmentscreen &screen);
    ~WorkOrdersPage() override;

    QTabWidget *subTabs() const { return sPageControl2; }
    QWidget *drillDownTree() const { return TV; }
    // The navigators of the four sub-tabs (work orders, parts lines, labour lines) by sub-tab.
    DbNavigator *subNavigator(WorkOrderTab tab) const { return m_navigators[size_t(tab)]; }
    QPushButton *attachButton() const { return m_attach; }
    QPushButton *printButton() const { return m_print; }
    reports::ScreenReports *reports() const { return m_reports.get(); }

    // Titles follow the description; the sub-tab "Open a Work Order" comes forward; without
    // the work-order right every control is read-only.
    void shown() override;
    // "&Close": the work order, its parts lines (with the stock in step) and labour lines.
    bool postPending() override;
    // A leaf picked gives the work order in hand its work area.
    void onLeafNodeChecked(const QString &leafText);
    // The drill-down tree hidden (each showing of the tab and of the screen: a new login
    // never finds it open).
    void hideDrillDown();
    // The parts and labour lines being typed posted (the parts with the stock in step); false
    // after the error box, the line kept for correction.
    bool postLines();

    // ---- the actions, as the controls start them
    void attachClick();
    void printClick();
    // A stock number scanned or typed into "Scan or type a stock number" and Enter: the item
    // of the line in hand, or of a new line (pickScannedItem), behind the work-order right.
    void scanPart(const QString &stockNumber);
    QLineEdit *partScanBox() const { return m_partScan; }
    // Without the right to work on work orders: the refusal recorded, TamselError raised.
    void requireWorkOrderRight();

private:
    void buildOpen(QWidget *tab);
    void buildParts(QWidget *tab);
    void buildTrades(QWidget *tab);
    void buildClose(QWidget *tab);
    // A record counter and navigator over a cursor on a sub-tab, numbered `number`.
    DbNavigator *subNavigatorFor(QWidget *tab, QVBoxLayout *lay, TableCursor *cursor, int number, QWidget *first);
    void applyRights();

    TableCursor *m_equipment, *m_workorder, *m_woparts, *m_wolabour, *m_inventory, *m_employee;
    QTabWidget *sPageControl2 = nullptr;
    QWidget *TV = nullptr;
    std::array<DbNavigator *, 4> m_navigators{};
    QPushButton *m_attach = nullptr, *m_print = nullptr;
    QLineEdit *m_partScan = nullptr;
    std::vector<std::function<void(bool)>> m_readOnly;   // the data controls, read-only without the right
    std::unique_ptr<reports::ScreenReports> m_reports;
};

} // namespace tamsel
