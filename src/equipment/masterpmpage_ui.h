#pragma once
// The equipment screen's "  Master PM List " tab: the machine's master PMs, due by the calendar
// (a start date and a number of days), by a meter every so many units, or whichever comes
// first, the next due value counted from the reading at issue or at closing; for a PM counted
// on a meter, when it is expected to fall due.
#include "equipment/equippage_ui.h"

class QComboBox;
class QLabel;

namespace tamsel {

class MasterPmPage : public EquipPage {
    Q_OBJECT
public:
    explicit MasterPmPage(Tequipmentscreen &screen);

    void shown() override;
    QComboBox *dueByChoice() const { return m_dueBy; }
    QComboBox *meterChoice() const { return m_meterChoice; }
    QComboBox *meterFromChoice() const { return m_meterFrom; }
    QLabel *outlookLine() const { return m_outlook; }
    // The choices and the expected due day follow the master PM in hand.
    void showMeterState();

private:
    // Writes what is typed, then sets a field of the master PM in hand and posts it.
    void storeChoice(const QString &field, const QVariant &value);

    TableCursor *m_equipment;
    TableCursor *m_masterpm;
    QComboBox *m_dueBy = nullptr;
    QComboBox *m_meterChoice = nullptr;
    QComboBox *m_meterFrom = nullptr;
    QLabel *m_outlook = nullptr;
};

} // namespace tamsel
