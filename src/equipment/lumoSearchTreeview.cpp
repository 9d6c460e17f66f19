#include "equipment/lumoSearchTreeview.h"
#include "app/filesafety.h"
#include "app/dialogs.h"
#include "app/helpers.h"
#include "equipment/outline.h"
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QStringEncoder>
#include <QStyledItemDelegate>

namespace tamsel {

namespace {

// Draws each item in the tree's colours: the selected leaf in its own, every other node on
// the background in the window text colour.
class ItemDelegate : public QStyledItemDelegate {
public:
    explicit ItemDelegate(TLumoSearchTreeview *tree) : QStyledItemDelegate(tree), m_tree(tree) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const auto &c = m_tree->itemColours();
        const bool selected = option.state & QStyle::State_Selected;
        const bool leaf = !index.model()->hasChildren(index);
        const bool special = selected && leaf;
        QFont font = option.font;
        if (special && c.selectedLeafBold)
            font.setBold(true);
        const QString text = index.data(Qt::DisplayRole).toString();
        const QFontMetrics fm(font);
        painter->save();
        painter->fillRect(option.rect, c.background);
        QRect label = option.rect;
        label.setWidth(std::min(option.rect.width(), fm.horizontalAdvance(text) + 6));
        if (special)
            painter->fillRect(label, c.selectedLeafBackground);
        painter->setFont(font);
        painter->setPen(special ? c.selectedLeafText : option.palette.color(QPalette::WindowText));
        painter->drawText(label.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        painter->restore();
    }

private:
    TLumoSearchTreeview *m_tree;
};

const QByteArray Bom("\xFF\xFE", 2);

} // namespace

TLumoSearchTreeview::TLumoSearchTreeview(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true);   // a large outline lays out without measuring every row
    setExpandsOnDoubleClick(false);
    header()->setStretchLastSection(true);
    setItemDelegate(new ItemDelegate(this));
    setItemColours(m_colours);
}

TLumoSearchTreeview::~TLumoSearchTreeview() = default;

void TLumoSearchTreeview::setItemColours(const ItemColours &colours)
{
    m_colours = colours;
    QPalette p = palette();
    p.setColor(QPalette::Base, colours.background);
    // The row's branch area beside a selected node keeps the background: only the item's own
    // colours show the selection.
    p.setColor(QPalette::Highlight, colours.background);
    p.setColor(QPalette::HighlightedText, p.color(QPalette::WindowText));
    setPalette(p);
    viewport()->update();
}

void TLumoSearchTreeview::LoadFromFile(const QString &fileName)
{
    QStringList lines = readOutlineFile(fileName);   // raises before anything changes
    TreeviewStorage = std::move(lines);
    LoadTreeFromStorage(QString());
}

bool TLumoSearchTreeview::LoadFromFileAtStart(const QString &fileName)
{
    static QSet<QString> reported;
    try {
        LoadFromFile(fileName);
        return true;
    } catch (const TamselError &e) {
        if (!reported.contains(fileName + QLatin1Char('\n') + e.text())) {
            reported.insert(fileName + QLatin1Char('\n') + e.text());
            dialogs().error(e.text());
        }
    }
    return false;
}

void TLumoSearchTreeview::LoadTreeFromStorage(const QString &searchText)
{
    QStringList work = TreeviewStorage;
    setUpdatesEnabled(false);
    clear();
    const QString search = searchText.toLower();
    m_searchMode = !search.isEmpty();
    if (m_searchMode)
        work = filterOutline(work, search);
    const OutlineShape shape = shapeOutline(work);
    const size_t built = shape.parent.size();
    std::vector<QTreeWidgetItem *> items(built, nullptr);
    QList<QTreeWidgetItem *> top;
    for (size_t i = 0; i < built; ++i) {
        auto *item = new QTreeWidgetItem(QStringList{outlineText(work.at(qsizetype(i)))});
        items[i] = item;
        if (shape.parent[i] < 0)
            top << item;
        else
            items[size_t(shape.parent[i])]->addChild(item);
    }
    // Built apart and put into the tree at once: the view takes the whole outline in one step.
    addTopLevelItems(top);
    setUpdatesEnabled(true);
    if (m_searchMode)
        expandAll();
    if (!shape.ok())
        throw TamselError(shape.error);
}

void TLumoSearchTreeview::SaveTreeToList()
{
    TreeviewStorage.clear();
    std::function<void(QTreeWidgetItem *, int)> add = [&](QTreeWidgetItem *node, int level) {
        TreeviewStorage << QString(level, u'\t') + node->text(0);
        for (int i = 0; i < node->childCount(); ++i)
            add(node->child(i), level + 1);
    };
    for (int i = 0; i < topLevelItemCount(); ++i)
        add(topLevelItem(i), 0);
}

void TLumoSearchTreeview::SaveToFile(const QString &fileName)
{
    if (m_searchMode)
        return;
    QString all;
    std::function<void(QTreeWidgetItem *, int)> add = [&](QTreeWidgetItem *node, int level) {
        all += QString(level, u'\t') + node->text(0) + QStringLiteral("\r\n");
        for (int i = 0; i < node->childCount(); ++i)
            add(node->child(i), level + 1);
    };
    for (int i = 0; i < topLevelItemCount(); ++i)
        add(topLevelItem(i), 0);
    QStringEncoder encode(QStringEncoder::Utf16LE);
    OutputFile f(fileName);
    if (!f.open())
        throw TamselError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, f.cause()));
    if (!f.write(Bom + QByteArray(encode(all))) || !f.commit())
        throw TamselError(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, f.cause()));
}

void TLumoSearchTreeview::setSearchBox(QLineEdit *box)
{
    if (!box)
        return;
    if (m_searchBox)
        disconnect(m_searchBox, nullptr, this, nullptr);
    m_searchBox = box;
    connect(box, &QLineEdit::textChanged, this, &TLumoSearchTreeview::searchChanged);
}

void TLumoSearchTreeview::searchChanged(const QString &text)
{
    // Typing runs in the event loop: a level error is reported there, as the program reports
    // any error it raises, and the lines before the bad line stay in the tree.
    try {
        LoadTreeFromStorage(text);
    } catch (const TamselError &e) {
        dialogs().error(e.text());
        return;
    }
    emit OnSearchModeChanged(this, m_searchMode);
}

int TLumoSearchTreeview::nodeLevel(const QTreeWidgetItem *node)
{
    int level = 0;
    for (const QTreeWidgetItem *p = node ? node->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}

QString TLumoSearchTreeview::parentText(const QTreeWidgetItem *node)
{
    return node && node->parent() ? node->parent()->text(0) : QString();
}

QRect TLumoSearchTreeview::labelRect(QTreeWidgetItem *node) const
{
    const QRect cell = visualItemRect(node);
    if (!node || cell.isEmpty())
        return QRect();
    QFont f = font();
    if (node->isSelected() && node->childCount() == 0 && m_colours.selectedLeafBold)
        f.setBold(true);
    const int width = QFontMetrics(f).horizontalAdvance(node->text(0)) + 6;
    return QRect(cell.left(), cell.top(), std::min(width, cell.width()), cell.height());
}

QRect TLumoSearchTreeview::buttonRect(QTreeWidgetItem *node) const
{
    const QRect cell = visualItemRect(node);
    if (!node || cell.isEmpty() || node->childCount() == 0 || (!rootIsDecorated() && !node->parent()))
        return QRect();
    return QRect(cell.left() - indentation(), cell.top(), indentation(), cell.height());
}

void TLumoSearchTreeview::leftPress(const QPoint &pos)
{
    QTreeWidgetItem *node = itemAt(pos);
    if (!node) {
        // Beside a row (in the button area of the top level) itemAt finds nothing; look
        // along the row for the node whose button is there.
        const QModelIndex index = indexAt(QPoint(viewport()->width() - 1, pos.y()));
        node = itemFromIndex(index);
        if (!node)
            return;
    }
    if (node->childCount() == 0 && labelRect(node).contains(pos)) {
        setCurrentItem(node);
        node->setSelected(true);
        emit OnLeafNodeChecked(this, node);
        return;
    }
    if (buttonRect(node).contains(pos))
        node->setExpanded(!node->isExpanded());
}

void TLumoSearchTreeview::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        leftPress(e->position().toPoint());
        e->accept();
        return;
    }
    QTreeWidget::mousePressEvent(e);
}

void TLumoSearchTreeview::mouseDoubleClickEvent(QMouseEvent *e)
{
    // The second press of a double click is a press like the first.
    if (e->button() == Qt::LeftButton) {
        leftPress(e->position().toPoint());
        e->accept();
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(e);
}

void TLumoSearchTreeview::mouseMoveEvent(QMouseEvent *e)
{
    if (e->buttons() & Qt::LeftButton) {
        e->accept();   // no drag selection and no dragging
        return;
    }
    QTreeWidget::mouseMoveEvent(e);
}

void TLumoSearchTreeview::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        e->accept();
        return;
    }
    QTreeWidget::mouseReleaseEvent(e);
}

} // namespace tamsel
