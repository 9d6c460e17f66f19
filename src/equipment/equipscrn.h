#pragma once
// The equipment screen: the register of the plant's machines and, for the machine in hand,
// its alarms, down-time log, parts list, master PM list, issued and closed PMs, work orders
// and meters, on nine tabs of one window.  The equipment table is the master; its details
// follow the machine in hand on `equipid`, two more follow the work order in hand on `woid`,
// the meter readings follow the meter in hand on `meterid`, the rest feed the drop-down lists.
// Created once at start-up with its 23 tables open; shown modally on the tab that
// ScreenSelector names.
//
// This is the frame: the tables, the tab bar, the machine in hand (its navigator and record
// counter below the tabs), the tab ScreenSelector names, the quick buttons and "&Close".  Each
// tab is a page of its own (equippage_ui.h) that binds its controls, keeps its title line,
// its navigator and its rules, and answers for itself when "&Close" posts.

#include "app/access.h"
#include "app/screens.h"
#include "equipment/equippage_ui.h"
#include "equipment/equiprules.h"
#include "widgets/entryscreen.h"
#include <QHash>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace tamsel {

class DbEdit;
class DbNavigator;
class TRecNoLabel;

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

    Database &database() const { return m_db; }
    // ---- tables, by name (the 23 the screen keeps open)
    TableCursor *table(const QString &name) const;
    TableCursor *equipment() const { return m_equipment; }

    // ---- the frame
    QTabWidget *pages() const { return sPageControl1; }
    // The page of a tab (found by its tab, never by its position).
    EquipPage *page(EquipTab tab) const;
    // The page of a kind (the one page of that class).
    template <class Page> Page *page() const
    {
        for (EquipPage *p : m_pages)
            if (auto *found = qobject_cast<Page *>(p))
                return found;
        return nullptr;
    }
    QLabel *titleLine(EquipTab tab) const { return page(tab)->titleLine(); }
    // The machine in hand: the Equipment page's navigator and counter, always in view.
    DbNavigator *navigator() const { return page(EquipTab::Equipment)->navigator(); }
    TRecNoLabel *recNoLabel() const { return page(EquipTab::Equipment)->recNoLabel(); }
    QPushButton *closeButton() const { return m_close; }

    // ---- the controls of the pages, by table and field
    QWidget *control(const QString &table, const QString &field) const;
    DbEdit *edit(const QString &table, const QString &field) const;
    const std::vector<QuickButton> &quickButtons() const { return m_quick; }

    // ---- for the pages
    // Registers a page's control under its table and field.
    void registerControl(const QString &table, const QString &field, QWidget *control);
    // A quick button for a page's drop-down list (numbered in the order they are made).
    QToolButton *addQuickButton(ScreenId opens, int selector, Right right);
    // Rebuilds every page's title line from the description typed.
    void rebuildTitles();
    // What is being typed on the tabs other than "  Equipment" posted, as "&Close" does: asked
    // before the equipment navigator puts another machine in hand.  False after the error box.
    bool postDetails();

    // ---- actions, as the controls start them
    // Shows the tab ScreenSelector names (the tab last shown stays for other values).
    void selectTabBySelector();
    // A quick button: the screen it opens, or the error box without the right.
    void quickButtonClick(const QuickButton &quick);

protected:
    void screenShown() override;
    void showEvent(QShowEvent *e) override;
    bool postPending() override;

private:
    Database &m_db;
    std::vector<std::unique_ptr<TableCursor>> m_tables;
    TableCursor *m_equipment = nullptr;
    QHash<QString, QWidget *> m_controls;   // "table.field", lower case
    std::vector<EquipPage *> m_pages;   // in tab order
    QTabWidget *sPageControl1 = nullptr;
    std::vector<QuickButton> m_quick;
    QPushButton *m_close = nullptr;
    bool m_placed = false;
};

} // namespace tamsel
