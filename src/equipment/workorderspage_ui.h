#pragma once
// The equipment screen's "  Work Orders " tab: four sub-tabs for the work orders of the
// machine in hand, and the drill-down tree of "Open a Work Order" that gives the work order
// in hand its work area.
#include "equipment/equippage_ui.h"
#include <QStyledItemDelegate>

class QTabWidget;

namespace tamsel {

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

    QTabWidget *subTabs() const { return sPageControl2; }
    QWidget *drillDownTree() const { return TV; }
    // Titles follow the description; the sub-tab "Open a Work Order" comes forward.
    void shown() override;
    // A leaf picked gives the work order in hand its work area.
    void onLeafNodeChecked(const QString &leafText);

private:
    TableCursor *m_equipment, *m_workorder;
    QTabWidget *sPageControl2 = nullptr;
    QWidget *TV = nullptr;
};

} // namespace tamsel
