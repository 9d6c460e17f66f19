/*
 * Prints labels for machines or stores items: sheet layouts, reading the coded rows, QR and Code
 * 128 encoding through libqrencode and zint, and drawing onto a `PageEngine`. `labelReport` wraps
 * `labelBody` as a report declaration. For a run over many labels, the body checks the sheet with
 * `labelSheetProblem`, reads items with `everyLabelled` or `labelledByCodes`, and passes them to
 * `printLabels`. `printLabels` places each item by its position on the sheet and starts a new page
 * for each further sheet. The one-label form takes the current cursor row and prints it on the
 * "single" layout.
 */
#include "reports/labels.h"

#include "app/helpers.h"
#include "app/session.h"
#include "data/database.h"
#include "data/schema.h"
#include "data/tablecursor.h"
#include "reports/reportdecl.h"
#include "reports/reporttables.h"

#include <qrencode.h>
#include <zint.h>

#include <algorithm>
#include <memory>

namespace tamsel::reports {

namespace {

// Converts millimetres to inches, the unit every other layout number here is given in.
constexpr double Mm = 1.0 / 25.4;

} // namespace

// ---------------------------------------------------------------- sheets

const std::vector<LabelLayout> &labelLayouts()
{
    // The first entry is the default layout (`defaultLabelLayout` returns the front of this list),
    // and the list's order is the order `labelLayoutNames` offers.
    static const std::vector<LabelLayout> layouts = {
        {QStringLiteral("a4-3x8"), QStringLiteral("A4 sheet, 3 x 8 labels (70 x 36 mm)"), PaperSize::a4(), 3, 8,
         70 * Mm, 36 * Mm, 0, 4.5 * Mm, 70 * Mm, 36 * Mm},
        {QStringLiteral("a4-2x7"), QStringLiteral("A4 sheet, 2 x 7 labels (99.1 x 38.1 mm)"), PaperSize::a4(), 2, 7,
         99.1 * Mm, 38.1 * Mm, 4.65 * Mm, 15.15 * Mm, 101.6 * Mm, 38.1 * Mm},
        {QStringLiteral("letter-3x8"), QStringLiteral("US Letter sheet, 3 x 8 labels (2 5/8 x 1 1/4 in)"),
         PaperSize::letter(), 3, 8, 2.625, 1.25, 0.1875, 0.5, 2.75, 1.25},
        {QStringLiteral("letter-2x7"), QStringLiteral("US Letter sheet, 2 x 7 labels (4 x 1 1/3 in)"),
         PaperSize::letter(), 2, 7, 4.0, 4.0 / 3.0, 0.156, 0.833, 4.188, 4.0 / 3.0},
        {QStringLiteral("single"), QStringLiteral("A single label (4 x 2 in), one to a page"), PaperSize{4.0, 2.0}, 1,
         1, 4.0, 2.0, 0, 0, 4.0, 2.0},
    };
    return layouts;
}

const LabelLayout *findLabelLayout(const QString &name)
{
    // The name is matched trimmed and lower-cased against the stored names, which are all lower
    // case.
    const QString wanted = name.trimmed().toLower();
    for (const LabelLayout &l : labelLayouts())
        if (l.name == wanted)
            return &l;
    return nullptr;
}

const LabelLayout &defaultLabelLayout() { return labelLayouts().front(); }

QString labelLayoutNames()
{
    QStringList names;
    for (const LabelLayout &l : labelLayouts())
        names << l.name;
    // For example "a4-3x8, a4-2x7, letter-3x8, letter-2x7, single".
    return names.join(QStringLiteral(", "));
}

QString labelSheetProblem(const LabelSheet &sheet)
{
    // A blank layout name means the default layout, so only the position is then checked against
    // it.
    const LabelLayout *layout = sheet.layout.trimmed().isEmpty() ? &defaultLabelLayout() : findLabelLayout(sheet.layout);
    if (!layout)
        return QStringLiteral("There is no label sheet \"%1\": the sheets are %2.").arg(sheet.layout.trimmed(),
                                                                                        labelLayoutNames());
    // Positions run from 1 to the layout's labels per sheet.
    if (sheet.start < 1 || sheet.start > layout->perSheet())
        return QStringLiteral("The first label must be at a position from 1 to %1 on the sheet %2.")
            .arg(layout->perSheet())
            .arg(layout->name);
    return QString();
}

// ---------------------------------------------------------------- what is labelled

namespace {

struct KindTable {
    QString table, index, code, description;
};

KindTable kindTable(LabelKind kind)
{
    // Any kind other than Machine reads the inventory table.
    if (kind == LabelKind::Machine)
        return {QStringLiteral("equipment"), QStringLiteral("IndexName"), QStringLiteral("equipcode"),
                QStringLiteral("description")};
    return {QStringLiteral("inventory"), QStringLiteral("invnumber"), QStringLiteral("inv_number"),
            QStringLiteral("inv_short_desc")};
}

// Every row's code, description and row id, in the index's order; with `like`, only the rows
// whose code is `like` but for blanks around it and the case of its ASCII letters.
std::vector<LabelItem> readAll(Database &db, LabelKind kind, const QString &like = QString())
{
    const KindTable t = kindTable(kind);
    // Dereferenced without a test, so both tables must be defined in the schema.
    const TableDef &def = *findTable(t.table);
    // The narrowing happens in SQL: the code is trimmed and both sides are upper-cased, and the
    // wanted code is passed as a bound parameter.
    const QString where = like.isEmpty() ? QString()
                                         : QStringLiteral(" WHERE upper(trim(%1)) = upper(?)").arg(db.quoted(t.code));
    const QString sql = QStringLiteral("SELECT %1, %2, %3 FROM %4%5%6")
                            .arg(db.quoted(t.code), db.quoted(t.description), db.rowIdColumn(def),
                                 db.quoted(def.name), where, db.indexOrderSql(def, t.index));
    std::vector<LabelItem> items;
    db.select(sql, like.isEmpty() ? QVariantList() : QVariantList{like}, [&](const Database::Row &row) {
        // Codes and descriptions are trimmed as they are read; column 2 is the row id.
        items.push_back(LabelItem{row.text(0).trimmed(), row.text(1).trimmed(), row.integer(2)});
    });
    return items;
}

} // namespace

namespace {

// The item of `items` a code names: the code trimmed, exactly, else the one differing in case only.
std::optional<LabelItem> findIn(const std::vector<LabelItem> &items, const QString &code)
{
    // An exact match is returned at once. A match differing only in case is used only when it is
    // the only one. For example, with "ab1" and "AB1" in the items, "Ab1" finds nothing while
    // "AB1" finds its own row.
    const QString wanted = code.trimmed();
    if (wanted.isEmpty())
        return std::nullopt;
    std::optional<LabelItem> caseOnly;
    int caseMatches = 0;
    for (const LabelItem &item : items) {
        if (item.code == wanted)
            return item;
        if (item.code.compare(wanted, Qt::CaseInsensitive) == 0) {
            ++caseMatches;
            caseOnly = item;
        }
    }
    if (caseMatches == 1)
        return caseOnly;
    return std::nullopt;
}

} // namespace

std::optional<LabelItem> findLabelled(Database &db, LabelKind kind, const QString &code)
{
    const QString wanted = code.trimmed();
    if (wanted.isEmpty())
        return std::nullopt;
    // A scan reads only the rows whose code can match: both stores fold ASCII letters alike; a
    // code with other letters (whose case the two stores fold differently) is looked for among
    // every row.
    const bool ascii = std::all_of(wanted.cbegin(), wanted.cend(), [](QChar c) { return c.unicode() < 0x80; });
    // Whatever the SQL returns still passes through `findIn`, so the exact-first rule decides
    // between rows that differ in case.
    return findIn(ascii ? readAll(db, kind, wanted) : readAll(db, kind), wanted);
}

std::vector<LabelItem> everyLabelled(Database &db, LabelKind kind)
{
    std::vector<LabelItem> items = readAll(db, kind);
    // A row without a code has nothing to label.
    items.erase(std::remove_if(items.begin(), items.end(), [](const LabelItem &i) { return i.code.isEmpty(); }),
                items.end());
    return items;
}

std::vector<LabelItem> labelledByCodes(Database &db, LabelKind kind, const QStringList &codes, QStringList *unknown)
{
    std::vector<LabelItem> items;
    // All rows are read once and each code is matched in memory. The result follows the order of
    // `codes`, so a code given twice gives its item twice.
    const std::vector<LabelItem> all = readAll(db, kind);
    for (const QString &code : codes) {
        if (std::optional<LabelItem> item = findIn(all, code))
            items.push_back(*item);
        else if (unknown)
            unknown->append(code.trimmed());
    }
    return items;
}

// ---------------------------------------------------------------- the codes

QrMatrix qrCode(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::unique_ptr<QRcode, void (*)(QRcode *)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0, QR_ECLEVEL_M),
        QRcode_free);
    // A null result means the library could not encode the text, for example because it is too
    // long.
    if (!code)
        throw TamselError(QStringLiteral("The code \"%1\" cannot be put in a QR code.").arg(text));
    QrMatrix m;
    m.size = code->width;
    m.dark.resize(size_t(m.size) * size_t(m.size));
    for (size_t i = 0; i < m.dark.size(); ++i)
        m.dark[i] = code->data[i] & 1;
    return m;
}

std::vector<bool> code128(const QString &text)
{
    QByteArray bytes;
    for (QChar c : text) {
        // Only printable Latin-1 characters are accepted: C0 controls, DEL, the C1 controls and
        // anything above 255 give an empty result. `drawLabel` then leaves the barcode out.
        if (c.unicode() < 32 || (c.unicode() >= 127 && c.unicode() < 160) || c.unicode() > 255)
            return {};
        bytes.append(char(c.unicode()));
    }
    if (bytes.isEmpty())
        return {};
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol)
        return {};
    symbol->symbology = BARCODE_CODE128;
    // The bytes are passed to zint unchanged, without any conversion of their character set.
    symbol->input_mode = DATA_MODE;
    // Results below `ZINT_ERROR` (warnings) are accepted.
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size())) >=
        ZINT_ERROR)
        return {};
    std::vector<bool> modules(size_t(symbol->width));
    for (int x = 0; x < symbol->width; ++x)
        modules[size_t(x)] = (symbol->encoded_data[0][x >> 3] >> (x & 7)) & 1;
    return modules;
}

// ---------------------------------------------------------------- printing

namespace {

// The QR code with its top-left module at (x, y): each row's runs of dark modules one
// rectangle, reaching a hair into the row below so no light seam shows between rows.
void drawQr(PageEngine &engine, const QrMatrix &qr, double x, double y, double module)
{
    // The overlap is 2% of a module.
    const double overlap = module * 0.02;
    for (int row = 0; row < qr.size; ++row) {
        // The last row gets no overlap, so the code does not grow past its square.
        const double h = module + (row + 1 < qr.size ? overlap : 0.0);
        int col = 0;
        while (col < qr.size) {
            if (!qr.at(col, row)) {
                ++col;
                continue;
            }
            const int from = col;
            // A run of dark modules becomes one rectangle. For example, a row 1,1,0,1 gives a
            // rectangle two modules wide at column 0 and one module wide at column 3.
            while (col < qr.size && qr.at(col, row))
                ++col;
            engine.FillRect(x + from * module, y + row * module, (col - from) * module, h);
        }
    }
}

void drawBars(PageEngine &engine, const std::vector<bool> &bars, double x, double y, double module, double height)
{
    size_t i = 0;
    while (i < bars.size()) {
        if (!bars[i]) {
            ++i;
            continue;
        }
        const size_t from = i;
        while (i < bars.size() && bars[i])
            ++i;
        // Bars are merged into runs in the same way as the QR rows, all of the same height.
        engine.FillRect(x + double(from) * module, y, double(i - from) * module, height);
    }
}

// One line of text cut to the width; the line's height returned.
double textLine(PageEngine &engine, const QString &text, double x, double y, double width, double points, bool bold)
{
    engine.SetFontSize(points);
    engine.SetFontBold(bold);
    engine.PrintAt(engine.CutToFit(text, width), x, y);
    // Returns the line height for the font just set, so the caller can step down by it.
    return engine.LineHeight();
}

// A description on at most two lines, broken at a blank where it can be.
QStringList twoLines(PageEngine &engine, const QString &text, double width)
{
    const QString first = engine.CutToFit(text, width);
    // A description that fits returns as a single line.
    if (first.size() >= text.size())
        return {text};
    int cut = int(first.size());
    const int blank = int(first.lastIndexOf(QLatin1Char(' ')));
    // Breaks at the last blank of the part that fits. A blank at index 0, or no blank at all,
    // leaves a hard cut at the width, and the rest is cut again to fit the second line.
    if (blank > 0)
        cut = blank;
    return {text.left(cut).trimmed(), engine.CutToFit(text.mid(cut).trimmed(), width)};
}

void drawLabel(PageEngine &engine, const LabelItem &item, const QString &company, double x, double y, double w,
               double h)
{
    // Text scales with the label's height: 36 mm (about 1.42 in) gives about 1.01, 1.25 in gives
    // about 0.89, and 2 in is capped at 1.4.
    const double scale = std::clamp(h / 1.4, 0.85, 1.4);
    // The padding is 6% of the height, at most 0.08 in; for example 0.075 in on a 1.25 in label.
    const double pad = std::min(0.08, h * 0.06);
    const double barHeight = h * 0.28;
    // Three paddings are taken off: above the QR code, between it and the barcode, and below the
    // barcode.
    const double topHeight = h - barHeight - 3 * pad;

    // The QR code, its quiet zone inside the square, at the top left.
    const QrMatrix qr = qrCode(item.code);
    // The QR square takes the whole top area unless that would exceed 45% of the label's width.
    const double side = std::min(topHeight, w * 0.45);
    // The module size is chosen so the code plus its quiet zone on both sides fills the square
    // exactly.
    const double qrModule = side / (qr.size + 2 * QrQuietModules);
    drawQr(engine, qr, x + pad + QrQuietModules * qrModule, y + pad + QrQuietModules * qrModule, qrModule);

    // The code, the description and the company's name beside it.
    const double tx = x + pad + side + pad;
    const double tw = x + w - pad - tx;
    // The first text line starts half the quiet zone below the top padding.
    double ty = y + pad + qrModule * QrQuietModules * 0.5;
    ty += textLine(engine, item.code, tx, ty, tw, 11 * scale, true);
    // The font is set to the description's size before `twoLines`, so `CutToFit` measures at the
    // size the lines are printed in.
    engine.SetFontSize(8 * scale);
    engine.SetFontBold(false);
    for (const QString &line : twoLines(engine, item.description, tw))
        ty += textLine(engine, line, tx, ty, tw, 8 * scale, false);
    const double companyPoints = 7 * scale;
    // The company's name sits at the bottom of the top area, or lower when the description lines
    // reach past that point.
    const double companyTop = y + pad + topHeight - PageGeometry::lineHeight(companyPoints);
    textLine(engine, company, tx, std::max(ty, companyTop), tw, companyPoints, false);

    // The barcode across the bottom, its quiet zones inside the label.
    const std::vector<bool> bars = code128(item.code);
    if (!bars.empty()) {
        const double barWidth = w - 2 * pad;
        // The module size makes the bars plus both quiet zones span the label's width less its
        // padding.
        const double module = barWidth / double(bars.size() + 2 * Code128QuietModules);
        drawBars(engine, bars, x + pad + Code128QuietModules * module, y + h - pad - barHeight, module, barHeight);
    }
    // The font is restored to the default so text printed after the labels is not left at the
    // label's size.
    engine.SetFontSize(PageGeometry::DefaultFontSize);
    engine.SetFontBold(false);
}

} // namespace

void printLabels(PageEngine &engine, const LabelLayout &layout, int start, const std::vector<LabelItem> &items,
                 const QString &company)
{
    engine.SetPaper(layout.paper);
    // The start is clamped to the sheet's range and made zero-based. For example, start 5 on a
    // 3-column layout puts the first item at place 4, which is row 1, column 1.
    const int first = std::clamp(start, 1, layout.perSheet()) - 1;
    int sheet = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const int position = first + int(i);
        const int onSheet = position / layout.perSheet();
        // The first sheet is the page already open; each later sheet gets exactly one new page.
        while (sheet < onSheet) {
            engine.NewPage();
            ++sheet;
        }
        const int place = position % layout.perSheet();
        const int row = place / layout.columns;
        const int col = place % layout.columns;
        drawLabel(engine, items[i], company, layout.left + col * layout.across, layout.top + row * layout.down,
                  layout.width, layout.height);
        // Counts each label drawn.
        ++session().RecordsProcessed;
    }
}

namespace {

// A run with nothing to label says so on its one page, under the report's title.
void nothingToLabel(PageEngine &engine, LabelKind kind)
{
    engine.SetFontBold(true);
    // The report's title in bold at the top left, the message one line below it.
    engine.PrintAt(engine.title(), 0.25, 0.25);
    engine.SetFontBold(false);
    engine.PrintAt(kind == LabelKind::Machine ? QStringLiteral("There is no machine to label.")
                                              : QStringLiteral("There is no stores item to label."),
                   0.25, 0.25 + engine.LineHeight());
}

} // namespace

BodyFunction labelBody(LabelKind kind, bool currentOnly)
{
    return [kind, currentOnly](PageEngine &engine, ReportTables &tables, const ParamValues &params) {
        // The counters are reset at the start of every run, so each run counts only its own
        // labels.
        session().RecordsProcessed = 0;
        session().RecordsSkipped = 0;
        std::vector<LabelItem> items;
        // The one-label form takes the current row of the table's cursor and always uses the
        // "single" layout, ignoring the sheet parameters.
        if (currentOnly) {
            const KindTable t = kindTable(kind);
            TableCursor &cursor = tables.cursor(t.table);
            if (!cursor.isEmpty())
                items.push_back(LabelItem{cursor.field(t.code).asString().trimmed(),
                                          cursor.field(t.description).asString().trimmed(), cursor.rowId()});
            // A row without a code is refused rather than printed blank.
            if (!items.empty() && items.front().code.isEmpty())
                throw TamselError(kind == LabelKind::Machine
                                      ? QStringLiteral("This machine has no equipment code to print on its label.")
                                      : QStringLiteral("This item has no stock number to print on its label."));
            // Called even with no items: it still sets the paper before the notice is printed.
            printLabels(engine, *findLabelLayout(QStringLiteral("single")), 1, items, engine.companyName());
            if (items.empty())
                nothingToLabel(engine, kind);
            return;
        }
        const LabelSheet sheet{params.labelLayout, params.labelStart};
        // The sheet is checked again here because the parameters may come from the command line as
        // well as from the dialog.
        const QString problem = labelSheetProblem(sheet);
        if (!problem.isEmpty())
            throw TamselError(problem);
        const LabelLayout &layout = params.labelLayout.trimmed().isEmpty() ? defaultLabelLayout()
                                                                           : *findLabelLayout(params.labelLayout);
        Database &db = tables.database();
        if (params.labelCodes.isEmpty()) {
            items = everyLabelled(db, kind);
        } else {
            QStringList unknown;
            items = labelledByCodes(db, kind, params.labelCodes, &unknown);
            // A single unknown code fails the whole run, and nothing is printed.
            if (!unknown.isEmpty())
                throw TamselError(QStringLiteral("No %1 has the code %2.")
                                      .arg(kind == LabelKind::Machine ? QStringLiteral("machine")
                                                                      : QStringLiteral("stores item"),
                                           unknown.join(QStringLiteral(", "))));
        }
        printLabels(engine, layout, sheet.start, items, engine.companyName());
        if (items.empty())
            nothingToLabel(engine, kind);
    };
}

ReportDecl labelReport(const QString &title, LabelKind kind, bool currentOnly)
{
    ReportDecl d;
    d.title = title;
    d.body = labelBody(kind, currentOnly);
    // Labels get no report header or footer; the sheet's own layout decides where everything goes
    // on the page.
    d.noHeader = true;
    d.noFooter = true;
    // Only the many-label form asks for a sheet; the one-label form always uses "single".
    d.asksLabelSheet = !currentOnly;
    return d;
}

} // namespace tamsel::reports
