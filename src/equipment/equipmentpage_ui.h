#pragma once
// The equipment screen's first tab, "  Equipment ": the register of the plant's machines.  Its
// navigator and record counter stand below the tabs, always in view (the frame places them);
// a move or delete there beeps and gives every tab its new title line.
#include "equipment/equippage_ui.h"

namespace tamsel {

class DbEdit;

class EquipmentPage : public EquipPage {
    Q_OBJECT
public:
    explicit EquipmentPage(Tequipmentscreen &screen);

    // The equipment code, where the tab puts the focus.
    DbEdit *codeEdit() const { return m_codeEdit; }
    void shown() override;
    // "Attach:": a file from the attach folder appended to the machine's attachments.

private:
    TableCursor *m_equipment;
    DbEdit *m_codeEdit = nullptr;
};

} // namespace tamsel
