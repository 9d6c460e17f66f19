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

// The lines of TreeviewStorage as a search reads them, and the tree they last made.
struct TLumoSearchTreeview::Lines {
    QStringList source;                       // TreeviewStorage as this was made from it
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
    std::vector<QTreeWidgetItem *> shownNode; // each one's node (compared, never followed)
    std::vector<char> open;                   // the nodes open on the whole outline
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
    m_lines.reset();   // a file loaded is shown afresh, every node closed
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

void TLumoSearchTreeview::readLines()
{
    auto l = std::make_unique<Lines>();
    l->source = TreeviewStorage;
    const size_t n = size_t(l->source.size());
    l->level.resize(n);
    l->start.resize(n + 1);
    l->sign.assign(n, {0, 0});
    l->plain.assign(n, 1);
    l->match.assign(n, 0);
    l->open.assign(n, 0);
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
        for (int i = 0; i < int(l.level.size()); ++i)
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
    for (int i = int(l.level.size()) - 1; i >= 0; --i) {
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
    // stands (an item finds its own row by searching its siblings: slow for many).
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
        index[k] = model()->index(row, 0, p < 0 ? QModelIndex() : index[size_t(p)]);
        // A tree changed from outside (nodes put in or taken out) tells nothing of the lines.
        if (itemFromIndex(index[k]) != l.shownNode[k])
            return;
        l.open[size_t(l.shown[k])] = isExpanded(index[k]);
    }
}

void TLumoSearchTreeview::LoadTreeFromStorage(const QString &searchText)
{
    const QString search = searchText.toLower();
    if (!m_lines || !(TreeviewStorage == m_lines->source))
        readLines();
    else if (!m_searchMode)
        rememberOpenNodes();
    Lines &l = *m_lines;
    m_searchMode = !search.isEmpty();
    std::vector<int> lines;
    QStringList work;
    if (m_searchMode) {
        lines = keptLines(search);
        work.reserve(qsizetype(lines.size()));
        for (int i : lines)
            work << l.source.at(i);
    } else {
        lines.resize(l.level.size());
        std::iota(lines.begin(), lines.end(), 0);
        work = l.source;
    }
    setUpdatesEnabled(false);
    clear();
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
    l.shown.assign(lines.begin(), lines.begin() + qsizetype(built));
    l.shownParent = shape.parent;
    l.shownNode = std::move(items);
    if (!m_searchMode) {
        // The whole outline: the nodes that were open, open again (stored for the layout the
        // view does when next shown).
        std::vector<int> kids(built, 0), rows(built, 0);
        for (size_t k = 0; k < built; ++k)
            if (shape.parent[k] >= 0)
                ++kids[size_t(shape.parent[k])];
        std::vector<QModelIndex> index(built);
        int topRow = 0;
        for (size_t k = 0; k < built; ++k) {
            const int p = shape.parent[k];
            const int row = p < 0 ? topRow++ : rows[size_t(p)]++;
            if (!kids[k])
                continue;
            index[k] = model()->index(row, 0, p < 0 ? QModelIndex() : index[size_t(p)]);
            if (l.open[size_t(lines[k])])
                setExpanded(index[k], true);
        }
    }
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
