#pragma once
// One tab of the equipment screen.  A page builds its own controls and binds them to the
// screen's cursors, keeps its title line, its record navigator and its rules, and answers for
// itself when "&Close" asks it to post what is being typed.  The screen (the frame, in
// equipscrn.h) keeps the tab bar, the machine in hand, the tab ScreenSelector names and
// "&Close"; it makes its pages from one list, in tab order, and finds them by their tab.
//
// Adding a tab: its value in EquipTab and its entry in equipTabs() (equiprules: caption,
// title line, the ScreenSelector values that open it), a class derived from EquipPage in a
// file of its own (see house.md), and its line in the screen's list of pages.

#include "app/access.h"
#include "app/screens.h"
#include "equipment/equiprules.h"
#include <QList>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <vector>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace tamsel {

class DbGrid;
class DbNavigator;
class FieldLink;
class TRecNoLabel;
class TableCursor;
class Tequipmentscreen;
struct GridColumn;

// The field link of a data-aware control; null for any other widget.
FieldLink *fieldLinkOf(QWidget *control);
// A label as an error names its field: "PM Name : " is "PM Name".
QString labelName(const QString &label);

class EquipPage : public QWidget {
    Q_OBJECT
public:
    EquipPage(Tequipmentscreen &screen, EquipTab tab);

    // The tab this page is: caption, title line and the ScreenSelector values that open it.
    const EquipTabIdentity &identity() const { return m_identity; }
    EquipTab tab() const { return m_identity.tab; }
    QString caption() const { return m_identity.caption; }
    QLabel *titleLine() const { return m_title; }
    // The page's record navigator, record counter and grid; null on a page without them.
    DbNavigator *navigator() const { return m_navigator; }
    TRecNoLabel *recNoLabel() const { return m_recNo; }
    DbGrid *grid() const { return m_grid; }

    // Each time the tab is shown: by default the title lines follow the description typed
    // (on a page that has a title line).
    virtual void shown();
    // "&Close" asks each page in tab order: the cursors the page edits post what is being
    // typed.  False (after the error box) when a post is refused.  A page whose rows post
    // through a rule of their own (a parts line and its stock) overrides it.
    virtual bool postPending();
    // The title line for the machine with this description.
    void retitle(const QString &description);

protected:
    Tequipmentscreen &screen() const { return m_screen; }
    TableCursor *table(const QString &name) const;
    // The page's layout, with the centred title line at the top when the tab has one.
    QVBoxLayout *pageLayout();
    // A grid of labelled fields added to the page's layout.
    QGridLayout *fieldGrid(QVBoxLayout *layout);
    // A drop-down list with its quick button beside it (see Tequipmentscreen::addQuickButton).
    QHBoxLayout *withQuickButton(QWidget *list, ScreenId opens, int selector, Right right);
    // "&Close" posts these cursors' edits, in order.
    void postsOnClose(std::initializer_list<TableCursor *> cursors) { m_posts.assign(cursors); }
    // The page's record counter and navigator over its cursor, both numbered `number`: the
    // navigator beeps after its moves and deletes (then runs `moved`), and after an insert
    // runs `inserted` and puts the focus on `firstField`.
    void makeNavigator(TableCursor *cursor, int number, QWidget *firstField, std::function<void()> inserted = {},
                       std::function<void()> moved = {});
    // The counter and the navigator in a row of their own.
    QHBoxLayout *navigatorRow();
    // The page's grid over its cursor.  It follows the row in hand; a display-only grid takes
    // no clicks, one that picks rows makes the row clicked the row in hand (and its columns
    // not read-only take typing, through the cursor's rules).
    enum class GridUse { DisplayOnly, PicksRows };
    DbGrid *addGrid(TableCursor *cursor, int number, const QList<GridColumn> &columns,
                    GridUse use = GridUse::DisplayOnly);
    // The attachment procedure: a file chosen in the attach folder is appended to the memo
    // `field` of the row in hand (one path a line).
    void attachFile(TableCursor *cursor, const QString &field);
    // A label right-aligned in front of its control; a text the control's field cannot take
    // is reported under this label.
    QLabel *fieldLabel(const QString &text, QWidget *buddy);

    DbNavigator *m_navigator = nullptr;
    TRecNoLabel *m_recNo = nullptr;

private:
    Tequipmentscreen &m_screen;
    const EquipTabIdentity &m_identity;
    QLabel *m_title = nullptr;
    DbGrid *m_grid = nullptr;
    std::vector<TableCursor *> m_posts;
};

} // namespace tamsel
