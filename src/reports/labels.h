#pragma once
// Labels for the shop floor: a machine's label (its equipment code, description and the
// company's name) and a stores item's label (its stock number, short description and the
// company's name), each with a QR code and a Code 128 barcode of the code, which stays the
// same whatever else about the plant changes.  The labels are laid out on the common sheets
// (A4 and US Letter, 3 by 8 and 2 by 7) from a chosen position, so a part-used sheet is used
// up, or one to a page on a label printer.  The codes are drawn as filled rectangles, one a
// run of dark modules, inside their quiet zones: crisp at any resolution.

#include "reports/pageengine.h"
#include "reports/reportdecl.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tamsel {
class Database;
}

namespace tamsel::reports {

// ---------------------------------------------------------------- sheets

struct LabelLayout {
    QString name;          // "a4-3x8": as the command line and the screens name it
    QString caption;       // "A4 sheet, 3 x 8 labels (70 x 36 mm)"
    PaperSize paper;
    int columns = 1, rows = 1;
    double width = 0, height = 0;      // one label, inches
    double left = 0, top = 0;          // the first label's corner on the sheet
    double across = 0, down = 0;       // from one label's corner to the next one's
    int perSheet() const { return columns * rows; }
};

// The sheets, the default (A4, 3 by 8) first; the single label last.
const std::vector<LabelLayout> &labelLayouts();
const LabelLayout *findLabelLayout(const QString &name);
const LabelLayout &defaultLabelLayout();
QString labelLayoutNames();   // "a4-3x8, a4-2x7, letter-3x8, letter-2x7, single"

// What a run of labels is printed on: the sheet and the position of the first label on it
// (1 is the top left, counted along the rows).
struct LabelSheet {
    QString layout;        // empty: the default sheet
    int start = 1;
};
// Why the sheet cannot be printed (an unknown layout, a position off the sheet); empty when it can.
QString labelSheetProblem(const LabelSheet &sheet);

// ---------------------------------------------------------------- what is labelled

enum class LabelKind { Machine, StockItem };

struct LabelItem {
    QString code;          // the equipment code or stock number, trimmed
    QString description;   // trimmed
    qint64 rowId = 0;      // the machine's equipid; the item's row
};

// The machine or stores item a code names: the code trimmed, exactly, else the one code that
// differs only in case.  nullopt when none does.
std::optional<LabelItem> findLabelled(Database &db, LabelKind kind, const QString &code);
// Every machine (in the order they were added) or stores item (by stock number).
std::vector<LabelItem> everyLabelled(Database &db, LabelKind kind);
// The items the codes name, in their order; the codes no item has go to `unknown`.
std::vector<LabelItem> labelledByCodes(Database &db, LabelKind kind, const QStringList &codes, QStringList *unknown);

// ---------------------------------------------------------------- the codes

// A QR code's modules, row by row (true: dark), without its quiet zone.
struct QrMatrix {
    int size = 0;
    std::vector<bool> dark;
    bool at(int x, int y) const { return dark[size_t(y) * size_t(size) + size_t(x)]; }
};
// The code as UTF-8 in a QR code of error correction level M.  Throws TamselError when it
// cannot be encoded.
QrMatrix qrCode(const QString &text);
// A Code 128 barcode's modules across (true: a bar), without its quiet zone.  Empty when the
// text has a character Code 128 cannot carry (beyond Latin-1, or a control character).
std::vector<bool> code128(const QString &text);

constexpr int QrQuietModules = 4;       // the QR code's quiet zone on each side
constexpr int Code128QuietModules = 10; // the barcode's on each side

// ---------------------------------------------------------------- printing

// Draws the labels on the engine's pages from the sheet's position `start` (a new page for
// each sheet, the engine's paper set to the layout's), each with the company's name.
void printLabels(PageEngine &engine, const LabelLayout &layout, int start, const std::vector<LabelItem> &items,
                 const QString &company);

// The bodies of the label reports: `currentOnly` prints the label of the record the report's
// cursor on the table stands on (the screen's machine or item in hand), on a label of its own;
// otherwise the items ParamValues::labelCodes names (none: every one) on the sheet it names.
BodyFunction labelBody(LabelKind kind, bool currentOnly);
// The declaration of a label report: its body, no page header or footer, and for a sheet the
// question of the sheet before it runs.
ReportDecl labelReport(const QString &title, LabelKind kind, bool currentOnly);

} // namespace tamsel::reports
