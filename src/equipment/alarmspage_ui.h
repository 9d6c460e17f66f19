#pragma once
// The equipment screen's "  Alarms " tab: dated reminders for the machine in hand.  The table
// follows the machine on `equipid`, so a row added here belongs to it without the page
// setting the link.
#include "equipment/equippage_ui.h"

namespace tamsel {

class AlarmsPage : public EquipPage {
    Q_OBJECT
public:
    explicit AlarmsPage(Tequipmentscreen &screen);
};

} // namespace tamsel
