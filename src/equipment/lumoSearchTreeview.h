#pragma once
// TLumoSearchTreeview: a tree view that loads an indented text outline (equiplist.txt, see
// equipment/outline.h), keeps the outline's lines in TreeviewStorage, and narrows itself to
// them whenever the text of its search box changes, showing only the leaves that hold the
// text together with their ancestors (the rule of filterOutline and shapeOutline).
//
// Which lines hold a text is found from a case-folded copy of the lines, made once for the
// lines, and a sign of the letters each holds, narrowing from the last search's matches when
// the new text contains it.  The nodes the user left open on the whole outline are open
// again when the search is cleared; a search shows every node open.
//
// A left press does only this: on the label of a node without children it selects the node
// and raises OnLeafNodeChecked (each press again); on a node's expand button it expands or
// collapses the node.  Nothing else (no focus, no selection elsewhere on the row, no drag,
// no label editing).  Keyboard navigation is the tree view's own and raises no leaf event.
//
// The screens set how items are drawn (setItemColours): the selected leaf in its own colours,
// every other node on the tree's background in the window text colour.

#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QTreeWidget>
#include <memory>
#include <vector>

class QLineEdit;

namespace tamsel {

class TLumoSearchTreeview : public QTreeWidget {
    Q_OBJECT
public:
    explicit TLumoSearchTreeview(QWidget *parent = nullptr);
    ~TLumoSearchTreeview() override;

    // The outline as loaded: one line per node, each prefixed by its indentation.
    QStringList TreeviewStorage;

    // Reads the file (UTF-16 LE, byte-order mark skipped, CR LF or LF) into TreeviewStorage and
    // builds the whole tree.  A file that cannot be read raises TamselError with the file
    // error text and leaves storage and tree as they were; a line two levels too deep raises
    // the level error with the lines before it in the tree.
    void LoadFromFile(const QString &fileName);
    // LoadFromFile as a screen does when it is created: an error is shown in the error box,
    // once in the run for one file and text (the screens created at start read the same
    // file), and the tree stays empty.  False when nothing was loaded.
    bool LoadFromFileAtStart(const QString &fileName);
    // Rebuilds the tree from TreeviewStorage, filtered by searchText when it is not empty
    // (search mode: every node expanded).  Raises the level error as LoadFromFile does.
    void LoadTreeFromStorage(const QString &searchText);
    // TreeviewStorage := one line per node in tree order, as many TABs as its level, its text.
    void SaveTreeToList();
    // Writes the tree as an outline file (UTF-16 LE, BOM, CR LF); nothing in search mode.
    void SaveToFile(const QString &fileName);

    // The attached search box: each change of its text rebuilds the tree with that text,
    // then OnSearchModeChanged is raised.  Setting none changes nothing.
    void setSearchBox(QLineEdit *box);
    QLineEdit *SearchBox() const { return m_searchBox; }
    bool SearchMode() const { return m_searchMode; }

    // A node's level (0 at the top), its text, and its parent's text (empty at the top).
    static int nodeLevel(const QTreeWidgetItem *node);
    static QString nodeText(const QTreeWidgetItem *node) { return node ? node->text(0) : QString(); }
    static QString parentText(const QTreeWidgetItem *node);

    // Where a node's label and expand button are, in viewport coordinates (empty when the
    // node is not laid out or has no button).
    QRect labelRect(QTreeWidgetItem *node) const;
    QRect buttonRect(QTreeWidgetItem *node) const;

    struct ItemColours {
        QColor background = QColor(192, 220, 192);       // money green
        QColor selectedLeafBackground = QColor(Qt::yellow);
        QColor selectedLeafText = QColor(Qt::red);
        bool selectedLeafBold = false;
    };
    void setItemColours(const ItemColours &colours);
    const ItemColours &itemColours() const { return m_colours; }

signals:
    // After each rebuild caused by the search box, with the component and SearchMode().
    void OnSearchModeChanged(QObject *Sendet, bool searchMode);
    // The label of a node without children was clicked.
    void OnLeafNodeChecked(QObject *sender, QTreeWidgetItem *node);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    void leftPress(const QPoint &pos);
    void searchChanged(const QString &text);

    struct Lines;
    void readLines();                                   // Lines from TreeviewStorage
    void findMatches(const QString &search);            // Lines::match for the lines that may stay
    std::vector<int> keptLines(const QString &search);  // the lines the search shows, in order
    void rememberOpenNodes();                           // the whole outline's open nodes

    std::unique_ptr<Lines> m_lines;
    bool m_searchMode = false;
    QPointer<QLineEdit> m_searchBox;
    ItemColours m_colours;
};

} // namespace tamsel
