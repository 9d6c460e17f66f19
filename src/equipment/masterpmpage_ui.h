#pragma once
#include "equipment/equippage_ui.h"

namespace tamsel {

class MasterPmPage : public EquipPage {
    Q_OBJECT
public:
    explicit MasterPmPage(Tequipmentscreen &screen);

private:
    TableCursor *m_equipment;
    TableCursor *m_masterpm;
};

} // namespace tamsel
