#pragma once
#include "equipment/equippage_ui.h"
#include <array>

class QRadioButton;

namespace tamsel {

class IssuedPmPage : public EquipPage {
    Q_OBJECT
public:
    explicit IssuedPmPage(Tequipmentscreen &screen);

    // An issue run for today (0) or tomorrow (1), as the two choices start it.
    void issueRun(int dayOffset);
    QRadioButton *choice(int n) const { return m_choices[size_t(n)]; }

private:
    TableCursor *m_equipment;
    TableCursor *m_pmissue;
    std::array<QRadioButton *, 3> m_choices{};
};

} // namespace tamsel
