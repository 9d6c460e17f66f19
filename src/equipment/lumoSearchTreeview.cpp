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
#include <algorithm>
#include <array>
#include <numeric>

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


// A node made from a line of the outline: it knows its line.
constexpr int LineNodeType = QTreeWidgetItem::UserType + 1;

class LineNode : public QTreeWidgetItem {
public:
    LineNode(const QString &text, int line) : QTreeWidgetItem(QStringList{text}, LineNodeType), line(line) {}
    const int line;
};

// A UTF-16 unit folded as the comparisons that ignore letter case fold it.
inline char16_t folded(char16_t c)
{
    if (c < 128)
        return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    return QChar(c).toCaseFolded().unicode();
}

// The sign of a folded unit: its own bit below 128, bit 0 for every other.
inline void addSign(std::array<quint64, 2> &sign, char16_t f)
{
    const unsigned bit = f < 128 ? f : 0;
    sign[bit / 64] |= quint64(1) << (bit % 64);
}

} // namespace

// The lines as their nodes were made, and what a search needs to know of them.
struct TLumoSearchTreeview::Lines {
    QStringList source;                       // TreeviewStorage as the nodes were made from it
    bool stale = false;                       // the tree was emptied from outside: make them again
    std::vector<QTreeWidgetItem *> node;      // line i's node
    std::vector<int> level;                   // line i's level
    QString folded;                           // every line's text case-folded, one after another
    std::vector<qsizetype> start;             // line i's folded text: [start[i], start[i + 1])
    std::vector<std::array<quint64, 2>> sign; // the folded units each text holds (addSign)
    std::vector<char> plain;                  // false: a surrogate pair, compared as written
    std::vector<char> match;                  // holds the search text (asked of the lines that may)
    QString lastSearch;                       // the last search text folded, empty for none
    std::vector<int> lastMatches;             // every line holding it
    std::vector<int> shown;                   // the lines in the tree, in tree order
    std::vector<int> shownParent;             // each one's parent: its place in shown, -1 at the top
    std::vector<char> open;                   // the nodes open on the whole outline
    std::vector<int> newParent;               // while showing: the parent line, -1 top, -2 none

    static int lineOf(const QTreeWidgetItem *n) { return n && n->type() == LineNodeType ? static_cast<const LineNode *>(n)->line : -1; }
    bool ours(const QTreeWidgetItem *n) const
    {
        const int line = lineOf(n);
        return line >= 0 && size_t(line) < node.size() && node[size_t(line)] == n;
    }
};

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
    // The tree emptied by clear(): the nodes in it go with it; the others are made again.
    m_emptied = connect(model(), &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        if (!m_lines)
            return;
        for (int line : m_lines->shown)
            m_lines->node[size_t(line)] = nullptr;
        m_lines->shown.clear();
        m_lines->shownParent.clear();
        m_lines->stale = true;
    });
}

TLumoSearchTreeview::~TLumoSearchTreeview()
{
    // The nodes in the tree go with it; those out of it are deleted here, each top one with
    // what hangs under it.
    disconnect(m_emptied);
    if (!m_lines)
        return;
    std::vector<QTreeWidgetItem *> free;
    for (QTreeWidgetItem *n : m_lines->node)
        if (n && !n->parent() && !n->treeWidget())
            free.push_back(n);
    for (QTreeWidgetItem *n : free)
        delete n;
}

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
    dropNodes();   // a file loaded is shown afresh, every node closed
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

void TLumoSearchTreeview::dropNodes()
{
    if (!m_lines)
        return;
    reset();
    const QList<QTreeWidgetItem *> top = invisibleRootItem()->takeChildren();
    for (QTreeWidgetItem *n : top)
        if (!m_lines->ours(n))
            delete n;
    std::vector<QTreeWidgetItem *> free;
    for (QTreeWidgetItem *n : m_lines->node)
        if (n && !n->parent())
            free.push_back(n);
    for (QTreeWidgetItem *n : free)
        delete n;
    m_lines.reset();
}

void TLumoSearchTreeview::makeNodes()
{
    dropNodes();
    auto l = std::make_unique<Lines>();
    l->source = TreeviewStorage;
    const size_t n = size_t(l->source.size());
    l->node.resize(n);
    l->level.resize(n);
    l->start.resize(n + 1);
    l->sign.assign(n, {0, 0});
    l->plain.assign(n, 1);
    l->match.assign(n, 0);
    l->open.assign(n, 0);
    l->newParent.assign(n, -2);
    qsizetype total = 0;
    for (size_t i = 0; i < n; ++i) {
        l->level[i] = outlineLevel(l->source.at(qsizetype(i)));
        total += l->source.at(qsizetype(i)).size() - l->level[i];
    }
    l->folded = QString(total, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(l->folded.data());
    qsizetype at = 0;
    for (size_t i = 0; i < n; ++i) {
        const QStringView text = QStringView(l->source.at(qsizetype(i))).mid(l->level[i]);
        l->node[i] = new LineNode(text.toString(), int(i));
        l->start[i] = at;
        for (QChar c : text) {
            if (c.isSurrogate())
                l->plain[i] = 0;
            const char16_t f = folded(c.unicode());
            out[at++] = f;
            addSign(l->sign[i], f);
        }
    }
    l->start[n] = at;
    m_lines = std::move(l);
}

void TLumoSearchTreeview::findMatches(const QString &search)
{
    Lines &l = *m_lines;
    // The search folded as the lines are; one with a surrogate pair is compared as written.
    QString key(search.size(), Qt::Uninitialized);
    std::array<quint64, 2> sign{0, 0};
    bool plain = true;
    for (qsizetype i = 0; i < search.size(); ++i) {
        plain = plain && !search.at(i).isSurrogate();
        key[i] = QChar(folded(search.at(i).unicode()));
        addSign(sign, key.at(i).unicode());
    }
    std::fill(l.match.begin(), l.match.end(), 0);
    std::vector<int> matches;
    auto test = [&](int i) {
        const size_t u = size_t(i);
        bool hit;
        if (plain && l.plain[u])
            hit = (l.sign[u][0] & sign[0]) == sign[0] && (l.sign[u][1] & sign[1]) == sign[1] &&
                  QStringView(l.folded).sliced(l.start[u], l.start[u + 1] - l.start[u]).contains(key);
        else
            hit = QStringView(l.source.at(i)).mid(l.level[u]).contains(search, Qt::CaseInsensitive);
        if (hit) {
            l.match[u] = 1;
            matches.push_back(i);
        }
    };
    // A text that holds the last one is held only by lines that held the last one.
    if (plain && !l.lastSearch.isEmpty() && key.contains(l.lastSearch)) {
        for (int i : l.lastMatches)
            test(i);
    } else {
        for (int i = 0; i < int(l.node.size()); ++i)
            test(i);
    }
    l.lastSearch = plain ? key : QString();
    l.lastMatches = std::move(matches);
}

std::vector<int> TLumoSearchTreeview::keptLines(const QString &search)
{
    // The lines filterOutline keeps, scanned from the last line up, with the lines holding
    // the text found beforehand.
    findMatches(search);
    const Lines &l = *m_lines;
    std::vector<int> kept;
    int below = 0;          // the level of the line scanned before (the line below it)
    bool pending = false;   // a line below matched and its ancestors are awaited
    int awaited = 0;        // the level of the next ancestor awaited
    for (int i = int(l.node.size()) - 1; i >= 0; --i) {
        const int level = l.level[size_t(i)];
        if (level >= below) {
            if (l.match[size_t(i)]) {
                kept.push_back(i);
                pending = true;
                awaited = level - 1;
            }
        } else if (level == below - 1) {
            if (pending && level == awaited) {
                kept.push_back(i);
                --awaited;
                if (level == 0)
                    pending = false;
            }
        } else {
            kept.push_back(i);   // two or more levels above the line below it: it stays
        }
        below = level;
    }
    std::reverse(kept.begin(), kept.end());
    return kept;
}

void TLumoSearchTreeview::rememberOpenNodes()
{
    // Which nodes of the whole outline are open, read through the indexes of the tree as it
    // stands (an item finds its own row by searching its siblings).
    Lines &l = *m_lines;
    const size_t count = l.shown.size();
    std::vector<int> kids(count, 0), rows(count, 0);
    for (size_t k = 0; k < count; ++k)
        if (l.shownParent[k] >= 0)
            ++kids[size_t(l.shownParent[k])];
    std::vector<QModelIndex> index(count);
    int top = 0;
    for (size_t k = 0; k < count; ++k) {
        const int p = l.shownParent[k];
        const int row = p < 0 ? top++ : rows[size_t(p)]++;
        if (!kids[k])
            continue;
        QTreeWidgetItem *n = l.node[size_t(l.shown[k])];
        index[k] = model()->index(row, 0, p < 0 ? QModelIndex() : index[size_t(p)]);
        if (itemFromIndex(index[k]) != n)   // something else was put into the tree
            index[k] = indexFromItem(n);
        l.open[size_t(l.shown[k])] = isExpanded(index[k]);
    }
}

void TLumoSearchTreeview::showLines(const std::vector<int> &lines, QString *error)
{
    Lines &l = *m_lines;
    // The shape the lines make (shapeOutline's rule), up to a line two levels too deep.
    const size_t count = lines.size();
    std::vector<int> parent, depth;
    parent.reserve(count);
    depth.reserve(count);
    size_t built = 0;
    for (; built < count; ++built) {
        const int level = l.level[size_t(lines[built])];
        int p = -1;
        if (built > 0) {
            const int last = int(built) - 1;
            const int lastDepth = depth[size_t(last)];
            if (lastDepth == level) {
                p = parent[size_t(last)];
            } else if (lastDepth == level - 1) {
                p = last;
            } else if (lastDepth > level) {
                int n = parent[size_t(last)];
                while (n >= 0 && depth[size_t(n)] > level)
                    n = parent[size_t(n)];
                p = n >= 0 ? parent[size_t(n)] : -1;
            } else {
                *error = levelErrorText(level, outlineText(l.source.at(lines[built])));
                break;
            }
        }
        parent.push_back(p);
        depth.push_back(p < 0 ? 0 : depth[size_t(p)] + 1);
    }

    // Everything out of the tree in one step (the view forgets its open nodes and selection,
    // and lays out again when next shown); what was not made from the lines is deleted, as
    // clearing the tree would.
    reset();
    const QList<QTreeWidgetItem *> old = invisibleRootItem()->takeChildren();
    for (QTreeWidgetItem *n : old)
        if (!l.ours(n))
            delete n;

    // The nodes moved under their parents out of the tree: a node keeps the children it still
    // has, so a parent whose children stay the same costs nothing.
    std::fill(l.newParent.begin(), l.newParent.end(), -2);
    for (size_t k = 0; k < built; ++k)
        l.newParent[size_t(lines[k])] = parent[k] < 0 ? -1 : lines[size_t(parent[k])];
    for (size_t k = 0; k < built; ++k) {   // out of a parent it leaves
        QTreeWidgetItem *n = l.node[size_t(lines[k])];
        QTreeWidgetItem *was = n->parent();
        if (was && Lines::lineOf(was) != l.newParent[size_t(lines[k])])
            was->removeChild(n);
    }
    for (size_t k = 0; k < built; ++k) {   // children that are no more its own
        QTreeWidgetItem *n = l.node[size_t(lines[k])];
        for (int c = n->childCount() - 1; c >= 0; --c) {
            QTreeWidgetItem *child = n->child(c);
            if (!l.ours(child))
                delete n->takeChild(c);
            else if (l.newParent[size_t(Lines::lineOf(child))] != lines[k])
                n->takeChild(c);
        }
    }
    // Each parent's children in order: those it lacks put in, a run at a time, between
    // those it kept (both follow the order of the lines).
    std::vector<int> first(built + 1, 0);
    for (size_t k = 0; k < built; ++k)
        if (parent[k] >= 0)
            ++first[size_t(parent[k]) + 1];
    for (size_t k = 0; k < built; ++k)
        first[k + 1] += first[k];
    std::vector<int> kids(size_t(first[built])), fill(first.begin(), first.end() - 1);
    QList<QTreeWidgetItem *> top;
    for (size_t k = 0; k < built; ++k) {
        if (parent[k] >= 0)
            kids[size_t(fill[size_t(parent[k])]++)] = int(k);
        else
            top << l.node[size_t(lines[k])];
    }
    QList<QTreeWidgetItem *> run;
    for (size_t k = 0; k < built; ++k) {
        if (first[k] == first[k + 1])
            continue;
        QTreeWidgetItem *n = l.node[size_t(lines[k])];
        if (n->childCount() == 0) {
            run.clear();
            for (int c = first[k]; c < first[k + 1]; ++c)
                run << l.node[size_t(lines[size_t(kids[size_t(c)])])];
            n->addChildren(run);
            continue;
        }
        run.clear();
        int placed = 0;   // children in place, those kept and those put in
        for (int c = first[k]; c < first[k + 1]; ++c) {
            QTreeWidgetItem *child = l.node[size_t(lines[size_t(kids[size_t(c)])])];
            if (placed < n->childCount() && n->child(placed) == child) {
                if (!run.isEmpty()) {
                    n->insertChildren(placed, run);
                    placed += int(run.size());
                    run.clear();
                }
                ++placed;
            } else {
                run << child;
            }
        }
        if (!run.isEmpty())
            n->insertChildren(placed, run);
    }
    l.shown.assign(lines.begin(), lines.begin() + qsizetype(built));
    l.shownParent = std::move(parent);
    // Into the tree in one step.
    addTopLevelItems(top);

    if (m_searchMode)
        return;
    // The whole outline: the nodes that were open, open again.
    std::vector<int> rows(built, 0);
    std::vector<QModelIndex> index(built);
    int topRow = 0;
    for (size_t k = 0; k < built; ++k) {
        const int p = l.shownParent[k];
        const int row = p < 0 ? topRow++ : rows[size_t(p)]++;
        if (first[k] == first[k + 1])
            continue;
        index[k] = model()->index(row, 0, p < 0 ? QModelIndex() : index[size_t(p)]);
        if (l.open[size_t(lines[k])])
            setExpanded(index[k], true);
    }
}

void TLumoSearchTreeview::LoadTreeFromStorage(const QString &searchText)
{
    const QString search = searchText.toLower();
    if (!m_lines || m_lines->stale || !(TreeviewStorage == m_lines->source))
        makeNodes();
    else if (!m_searchMode)
        rememberOpenNodes();
    m_searchMode = !search.isEmpty();
    std::vector<int> lines;
    if (m_searchMode) {
        lines = keptLines(search);
    } else {
        lines.resize(m_lines->node.size());
        std::iota(lines.begin(), lines.end(), 0);
    }
    QString error;
    setUpdatesEnabled(false);
    struct Repaint {
        QWidget *w;
        ~Repaint() { w->setUpdatesEnabled(true); }
    } updates{this};
    showLines(lines, &error);
    if (m_searchMode)
        expandAll();
    if (!error.isEmpty())
        throw TamselError(error);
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
