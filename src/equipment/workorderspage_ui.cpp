#include "equipment/workorderspage_ui.h"
#include "app/settings.h"
#include "equipment/equipscrn.h"
#include <QLineEdit>
#include "equipment/lumoSearchTreeview.h"
#include "widgets/controlrules.h"
#include "widgets/fieldlink.h"
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tamsel {

const QColor DrillDownItemDelegate::MoneyGreen(192, 220, 192);

void DrillDownItemDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const bool leaf = index.model() && !index.model()->hasChildren(index);
    if (leaf && (option->state & QStyle::State_Selected)) {
        option->backgroundBrush = QBrush(Qt::yellow);
        option->palette.setColor(QPalette::Text, Qt::red);
        option->palette.setColor(QPalette::HighlightedText, Qt::red);
        option->palette.setColor(QPalette::Highlight, Qt::yellow);
    } else {
        option->backgroundBrush = QBrush(MoneyGreen);
        option->palette.setColor(QPalette::Highlight, MoneyGreen);
        option->palette.setColor(QPalette::HighlightedText, option->palette.color(QPalette::Text));
    }
}

// A missing or bad outline file is reported; the screen still works.
QWidget *makeDrillDownTree(QWidget *parent)
{
    auto *tree = new TLumoSearchTreeview(parent);
    tree->setObjectName(QStringLiteral("TV"));
    tree->setHeaderHidden(true);
    tree->setItemDelegate(new DrillDownItemDelegate(tree));
    tree->hide();
    tree->LoadFromFileAtStart(appPaths().equipListFile);
    return tree;
}

WorkOrdersPage::WorkOrdersPage(Tequipmentscreen &screen)
    : EquipPage(screen, EquipTab::WorkOrders), m_equipment(table("equipment")), m_workorder(table("workorder"))
{
    postsOnClose({m_workorder, table("woparts"), table("wolabour")});
    QVBoxLayout *lay = pageLayout();
    sPageControl2 = new QTabWidget(this);
    sPageControl2->setObjectName("sPageControl2");
    lay->addWidget(sPageControl2, 1);
    for (int t = 0; t < 4; ++t) {
        auto *sub = new QWidget(sPageControl2);
        sub->setObjectName(QString("sTabSheet%1").arg(EquipTabCount + t + 1));
        sPageControl2->addTab(sub, workOrderTabCaption(WorkOrderTab(t)));
    }
    QWidget *open = sPageControl2->widget(int(WorkOrderTab::Open));
    auto *openLay = new QVBoxLayout(open);
    TV = makeDrillDownTree(open);
    openLay->addWidget(TV, 1);
    openLay->addStretch();
    // The search tree view raises this when a leaf's label is clicked.
    if (auto *tree = qobject_cast<TLumoSearchTreeview *>(TV))
        connect(tree, &TLumoSearchTreeview::OnLeafNodeChecked, this, [this](QObject *, QTreeWidgetItem *item) {
            if (item)
                onLeafNodeChecked(TLumoSearchTreeview::nodeText(item));
        });
}

void WorkOrdersPage::shown()
{
    EquipPage::shown();
    sPageControl2->setCurrentIndex(int(WorkOrderTab::Open));
}

void WorkOrdersPage::onLeafNodeChecked(const QString &leafText)
{
    if (!runRule([this] { requireMachineInHand(*m_equipment); })) {
        TV->hide();
        return;
    }
    const QString text = workAreaText(m_equipment->isEmpty() ? QString() : m_equipment->field("equipcode").asString(),
                                      m_equipment->isEmpty() ? QString() : m_equipment->field("description").asString(),
                                      leafText);
    TV->hide();
    if (!FieldLink::updateRecord(m_workorder))
        return;
    runRule([&] { setWorkArea(*m_workorder, text); });
    // The work-order type of the same sub-tab takes the focus once that sub-tab is filled.
    if (QWidget *type = screen().control("workorder", "wotype"))
        type->setFocus(Qt::OtherFocusReason);
}

} // namespace tamsel
