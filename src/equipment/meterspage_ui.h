#pragma once
// The equipment screen's "  Meters " tab: the meters of the machine in hand (running hours,
// cycles, km ...) and the readings of the meter in hand.  A reading is entered through the
// reading rule (equipment/meters.h), the same `tamsel-cli meter` and `import meterreading`
// meet: only up, unless a reset or a rollover; back-dated only between its neighbours.
#include "equipment/equippage_ui.h"

class QCheckBox;
class QDateTimeEdit;
class QLineEdit;

namespace tamsel {

class DbGrid;

class MetersPage : public EquipPage {
    Q_OBJECT
public:
    explicit MetersPage(Tequipmentscreen &screen);

    void shown() override;
    // "Enter &Reading": the value typed, read at the time shown, a reset when checked.
    bool enterReading();

    QLineEdit *readingEdit() const { return m_value; }
    QDateTimeEdit *readAtEdit() const { return m_at; }
    QCheckBox *resetBox() const { return m_reset; }
    DbGrid *readingsGrid() const { return m_readings; }

private:
    TableCursor *m_meter;
    TableCursor *m_reading;
    QLineEdit *m_value = nullptr;
    QDateTimeEdit *m_at = nullptr;
    QCheckBox *m_reset = nullptr;
    DbGrid *m_readings = nullptr;
};

} // namespace tamsel
