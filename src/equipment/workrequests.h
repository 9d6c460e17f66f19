#pragma once
// A work request as the work-request screen keeps it, without a window: the title, the
// place of work and the full description in capitals (the screen's controls turn every typed
// letter into one), the requestor a name from the employee list (the screen's drop-down offers
// nothing else), each text within its field's width, the description's lines ended by CR LF
// as every memo keeps them, the place of work as the equipment tree gives it (the machine's
// line, a component's line after it).  The screen checks its rows with `checkWorkRequest`
// before they are posted; a request from the web page is added by `addWorkRequest`, so it
// meets the same checks and shows on the screen like any other, waiting for "Move to Work
// Order".

#include <QDate>
#include <QString>
#include <optional>

namespace tamsel {

class Database;
class TableCursor;

struct WorkRequestEntry {
    QString title;        // wr_sdesc
    QString requestor;    // wr_requestor
    QString place;        // wr_equipcode
    QString note;         // wr_note
    QDate date;           // wr_date; today when not given
};

// The entry as the screen's controls would store it: title and place trimmed and in capitals,
// the description in capitals with its lines ended by CR LF and no blank lines at its end.
WorkRequestEntry typedWorkRequest(const WorkRequestEntry &entry);

// Why the entry cannot be kept, empty when it can: a text longer than its field, a character
// no one can type into a one-line box (a control character), a requestor who is not on the
// employee list.  `requireTitle`: a request that names no work is refused too (the web page,
// where nobody sees the row before it is stored).
QString workRequestProblem(Database &db, const WorkRequestEntry &entry, bool requireTitle = false);

// The requestor as the employee list spells it (trimmed, any case and runs of blanks
// matched), or nothing when no employee has that name.
std::optional<QString> employeeNamed(Database &db, const QString &name);

// Adds the request (typed as above, checked with requireTitle), not yet marked to become a work
// order, in one write; its row id.  Raises TamselError with the problem, DbError when the store
// fails.
qint64 addWorkRequest(Database &db, const WorkRequestEntry &entry);

// The row being typed on the screen, checked before it is posted (TamselError with the problem).
void checkWorkRequest(TableCursor &workrequest);

// The machine with this code (machineByCode: trimmed, exact) and the place of work the equipment tree gives
// when its line is clicked; nothing when no machine has the code.
struct MachinePlace {
    qint64 equipid = 0;
    QString code, description;
    QString place;
};
std::optional<MachinePlace> machinePlaceByCode(Database &db, const QString &code);

// The place of work for a clicked line of the tree: its parent's line (nothing at the top),
// then its own text trimmed, with nothing between them.
QString placeOfWorkText(const QString &parentLine, const QString &ownLine);

} // namespace tamsel
