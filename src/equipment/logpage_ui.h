#pragma once
// The equipment screen's "  Log " tab: the down-time history of the machine in hand.  The
// table follows the machine on `equipid`, so a row added here belongs to it.
#include "equipment/equippage_ui.h"

namespace tamsel {

class LogPage : public EquipPage {
    Q_OBJECT
public:
    explicit LogPage(Tequipmentscreen &screen);
};

} // namespace tamsel
