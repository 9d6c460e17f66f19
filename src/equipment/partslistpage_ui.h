#pragma once
// The equipment screen's "  Parts List " tab: the major components of the machine in hand,
// each with the stock number of the stores item that replaces it.  A row keeps copies of its
// machine's code and description, taken when it is added and each time its information
// field is left; the stock number comes from the drop-down list or from the picker grid of
// stores items.
#include "equipment/equippage_ui.h"

namespace tamsel {

class DbEdit;

class PartsListPage : public EquipPage {
    Q_OBJECT
public:
    explicit PartsListPage(Tequipmentscreen &screen);

    // The stores items to pick from, hidden until the stock number is entered.
    DbGrid *picker() const { return m_picker; }
    // The information field left: the row takes its machine's code and description.
    void partInfoExit();
    // The stock number entered: the picker grid is shown (and bound, the first time).
    void stockNumberEnter();
    // A row of the picker double-clicked: its number is the row's stock number.
    void pickerDoubleClick(int row);
    // The stores changed elsewhere (the inventory screen): the picker shows them at once.
    void storesChanged();

private:
    TableCursor *m_equipment, *m_partslist, *m_inventory;
    DbEdit *m_partInfo = nullptr;
    DbGrid *m_picker = nullptr;
    bool m_pickerBound = false;
};

} // namespace tamsel
