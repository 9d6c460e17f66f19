#pragma once
// The inventory screen: the stores items (spare parts) with their descriptions, suppliers,
// price, stock levels, location, picture and notes; two finds (by number, by short
// description) that switch the order for good; a menu with the three inventory listings.

#include "app/screens.h"
#include "widgets/entryscreen.h"
#include <memory>

class QMenuBar;
class QTabWidget;
class QAction;

namespace tamsel {

class DbEdit;
class DbImage;
class DbLookupCombo;
class DbNavigator;
class TRecNoLabel;

class Tinventoryscreen : public EntryScreen {
    Q_OBJECT
public:
    static const EntryScreen::Find FindNumber;
    static const EntryScreen::Find FindDescription;

    explicit Tinventoryscreen(Database &db, QWidget *parent = nullptr);
    ~Tinventoryscreen() override;

    TableCursor *inventory() const { return m_inventory.get(); }
    DbEdit *edit(const QString &field) const;
    DbLookupCombo *supplierList() const { return sDBLookupComboBox1; }
    DbLookupCombo *altSupplierList() const { return sDBLookupComboBox2; }
    DbImage *picture() const { return sDBImage1; }
    DbNavigator *navigator() const { return sDBNavigator1; }
    QTabWidget *pages() const { return sPageControl1; }
    QAction *reportAction(int n) const;   // the catalogue's order: 0 complete, 1 quick, 2 on hand vs levels,
                                          // 3 this item's label, 4 a sheet of labels

    // "Select the picture =>": a file dialog starting beside the program, then the picture.
    void sSpeedButton1Click();
    void sSpeedButton2Click();   // "Find Inventory Number"
    void sSpeedButton3Click();   // "Find Inventory Description"

protected:
    // An item's stock number scanned on the main screen: that item in hand.
    void screenShown() override;

private:
    Database &m_db;
    std::unique_ptr<TableCursor> m_inventory, m_supplier, m_company;
    std::vector<DbEdit *> m_edits;
    DbLookupCombo *sDBLookupComboBox1 = nullptr, *sDBLookupComboBox2 = nullptr;
    DbImage *sDBImage1 = nullptr;
    DbNavigator *sDBNavigator1 = nullptr;
    TRecNoLabel *recNo = nullptr;
    QTabWidget *sPageControl1 = nullptr;
    QMenuBar *menu = nullptr;
    std::vector<QAction *> m_reportActions;
};

} // namespace tamsel
