#pragma once
// The process-wide run-time state: who is logged in and with which rights, the number
// that tells the next screen what to open, the database path, and the parameters and
// counters of the report being printed.  Touched only from the user-interface thread.

#include <QString>
#include <array>

namespace tamsel {

// The rights, named after the employee fields, in the order the login reads them.  The last,
// inpurchase (purchase orders), came later: an older plant gets its field on open.
enum class Right {
    incompany, inassets, inemployee, inworkreq, inworkorders, inhiddendb, inpicklist,
    insupplier, ininventory, inbackup, inreports, inincident, indaily, inpm, inpurchase
};
constexpr int RightCount = 15;
const std::array<Right, RightCount> &allRights();
QString rightFieldName(Right r);

struct SessionRights {
    std::array<bool, RightCount> held{};
    bool has(Right r) const { return held[static_cast<int>(r)]; }
    void set(Right r, bool on) { held[static_cast<int>(r)] = on; }
    void setAll(bool on) { held.fill(on); }
    bool any() const;
};

struct Session {
    QString CurrentUserName;
    SessionRights Rights;
    int ScreenSelector = 0;
    QString DatabaseFilePath;
    QString TodayKey;
    QString ReportFromKey, ReportToKey, ReportChoice, ReportAltChoice, ReportEquipCode;
    int ReportEquipId = 0;
    int RecordsProcessed = 0, RecordsSkipped = 0;
};

Session &session();
void resetSession();   // tests: back to the state at program start

} // namespace tamsel
