#pragma once
#include "equipment/equippage_ui.h"

namespace tamsel {

class ClosedPmPage : public EquipPage {
    Q_OBJECT
public:
    explicit ClosedPmPage(Tequipmentscreen &screen);

private:
    TableCursor *m_pmissue;
    TableCursor *m_employee;
};

} // namespace tamsel
