#pragma once
// The equipment screen's "  Closed PM's" tab: an issued PM closed, costed and annotated.
#include "equipment/equippage_ui.h"
#include <QDateTime>
#include <optional>

namespace tamsel {

class ClosedPmPage : public EquipPage {
    Q_OBJECT
public:
    explicit ClosedPmPage(Tequipmentscreen &screen);

private:
    TableCursor *m_pmissue;
    TableCursor *m_employee;
    // The issued PM checked closed and not yet stored, and when.
    struct Closing {
        qint64 pmissId = 0;
        QDateTime at;
    };
    std::optional<Closing> m_closing;
};

} // namespace tamsel
