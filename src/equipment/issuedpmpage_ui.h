#pragma once
#include "equipment/equippage_ui.h"
#include <array>

class QCheckBox;
class QRadioButton;

namespace tamsel {

class IssuedPmPage : public EquipPage {
    Q_OBJECT
public:
    explicit IssuedPmPage(Tequipmentscreen &screen);

    // An issue run for today (0) or tomorrow (1), as the two choices start it.
    void issueRun(int dayOffset);
    // The sheets of the machine's PMs issued for a due day the user gives, printed again.
    void reprintRun();
    // 0 today, 1 tomorrow, 2 the neutral choice, 3 reprint.
    QRadioButton *choice(int n) const { return m_choices[size_t(n)]; }
    QCheckBox *catchUpBox() const { return m_catchUp; }

private:
    TableCursor *m_equipment;
    TableCursor *m_pmissue;
    std::array<QRadioButton *, 4> m_choices{};
    QCheckBox *m_catchUp = nullptr;
};

} // namespace tamsel
