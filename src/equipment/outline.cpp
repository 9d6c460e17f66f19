#include "equipment/outline.h"
#include "app/helpers.h"
#include "data/database.h"
#include "data/schema.h"
#include "app/filesafety.h"
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

namespace tamsel {

// ---------------------------------------------------------------- lines

int outlineLevel(QStringView line)
{
    int n = 0;
    while (n < line.size() && (line[n] == u'\t' || line[n] == u' '))
        ++n;
    return n;
}

QString outlineText(QStringView line) { return line.mid(outlineLevel(line)).toString(); }

QStringList decodeOutline(const QByteArray &bytes)
{
    qsizetype start = 0;
    if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE)
        start = 2;
    const qsizetype units = (bytes.size() - start) / 2;
    QString all(units, Qt::Uninitialized);
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData() + start);
    char16_t *out = reinterpret_cast<char16_t *>(all.data());
    for (qsizetype i = 0; i < units; ++i)
        out[i] = char16_t(p[2 * i] | (p[2 * i + 1] << 8));

    QStringList lines;
    qsizetype from = 0;
    while (from < all.size()) {
        qsizetype end = all.indexOf(u'\n', from);
        const bool last = end < 0;
        if (last)
            end = all.size();
        qsizetype len = end - from;
        if (!last && len > 0 && all.at(end - 1) == u'\r')
            --len;
        lines << all.mid(from, len);
        from = end + 1;
    }
    return lines;
}

QString fileOpenErrorText(const QString &path, const QString &cause)
{
    return QStringLiteral("Cannot open file \"%1\". %2").arg(path, cause);
}

QString outlineFormatProblem(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        return QStringLiteral("It is UTF-8 text, not an equipment outline (UTF-16 text).");
    if (n >= 2 && p[0] == 0xFE && p[1] == 0xFF)
        return QStringLiteral("It is big-endian UTF-16 text, not an equipment outline (little-endian UTF-16 text).");
    const bool bom = n >= 2 && p[0] == 0xFF && p[1] == 0xFE;
    const QString notOutline = QStringLiteral("It is not an equipment outline (UTF-16 text).");
    // Bytes that are no UTF-16 text at all: UTF-8 text when they decode as such.
    auto utf8OrNot = [&] {
        return QString::fromUtf8(bytes).toUtf8() == bytes
                   ? QStringLiteral("It is UTF-8 text, not an equipment outline (UTF-16 text).")
                   : notOutline;
    };
    if (n % 2 != 0)
        return utf8OrNot();
    // Text has no NUL, no control characters but TAB, CR and LF, no lone surrogate halves and
    // no non-characters; text read from the wrong byte order or from 8-bit text has no
    // character below U+0100 at all (every pair of letters becomes one CJK sign).
    bool lowUnit = false;
    for (qsizetype i = bom ? 2 : 0; i + 1 < n; i += 2) {
        const char16_t u = char16_t(p[i] | (p[i + 1] << 8));
        if (u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n')
            return notOutline;
        if (u == 0xFFFE || u == 0xFFFF)
            return notOutline;
        if (QChar::isHighSurrogate(u)) {
            const char16_t next = i + 3 < n ? char16_t(p[i + 2] | (p[i + 3] << 8)) : 0;
            if (!QChar::isLowSurrogate(next))
                return notOutline;
            i += 2;
            continue;
        }
        if (QChar::isLowSurrogate(u))
            return notOutline;
        lowUnit = lowUnit || u < 0x100;
    }
    if (!bom && n > 0 && !lowUnit)
        return utf8OrNot();
    return QString();
}

QStringList readOutlineFile(const QString &path)
{
    const QString inUse = guardedfiles::inUse(path);
    if (!inUse.isEmpty())
        throw TamselError(fileOpenErrorText(path, inUse.left(1).toUpper() + inUse.mid(1)));
    // Only a file: a pipe would wait for good, a device (/dev/zero) would never end.
    const QFileInfo fi(path);
    if (fi.exists() && !fi.isFile())
        throw TamselError(fileOpenErrorText(path, fi.isDir() ? QStringLiteral("It is a folder.")
                                                             : QStringLiteral("It is not a file (a device or a pipe).")));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw TamselError(fileOpenErrorText(path, f.errorString()));
    const QString tooLarge = QStringLiteral("It is larger than an equipment tree can show (at most %L1 lines).")
                                 .arg(MaxOutlineLines);
    // Read no more than an outline may hold: the memory stays bounded whatever the file.
    const QByteArray bytes = f.read(MaxOutlineBytes + 1);
    if (f.error() != QFileDevice::NoError)
        throw TamselError(fileOpenErrorText(path, f.errorString()));
    if (bytes.size() > MaxOutlineBytes)
        throw TamselError(fileOpenErrorText(path, tooLarge));
    const QString problem = outlineFormatProblem(bytes);
    if (!problem.isEmpty())
        throw TamselError(fileOpenErrorText(path, problem));
    QStringList lines = decodeOutline(bytes);
    if (lines.size() > MaxOutlineLines)
        throw TamselError(fileOpenErrorText(path, tooLarge));
    return lines;
}

// ---------------------------------------------------------------- search filter

QStringList filterOutline(const QStringList &lines, const QString &searchText)
{
    const QString search = searchText.toLower();
    if (search.isEmpty())
        return lines;
    std::vector<char> keep(size_t(lines.size()), 0);
    int below = 0;          // the level of the line scanned before (the line below it)
    bool pending = false;   // a line below matched and its ancestors are awaited
    int awaited = 0;        // the level of the next ancestor awaited
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QString &line = lines.at(i);
        const int level = outlineLevel(line);
        if (level >= below) {
            // Letter case ignored without a lower-case copy of every line.
            if (QStringView(line).mid(level).contains(search, Qt::CaseInsensitive)) {
                keep[size_t(i)] = 1;
                pending = true;
                awaited = level - 1;
            }
        } else if (level == below - 1) {
            if (pending && level == awaited) {
                keep[size_t(i)] = 1;
                --awaited;
                if (level == 0)
                    pending = false;
            }
        } else {
            // Two or more levels above the line below it: neither rule speaks of it, and it
            // stays as it is.
            keep[size_t(i)] = 1;
        }
        below = level;
    }
    QStringList result;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (keep[size_t(i)])
            result << lines.at(i);
    return result;
}

// ---------------------------------------------------------------- shape of the tree

QString levelErrorText(int level, const QString &text)
{
    return QStringLiteral("Invalid level (%1) for item \"%2\"").arg(level).arg(text);
}

OutlineShape shapeOutline(const QStringList &lines)
{
    // A node's level is its depth in the tree; a line's level its count of leading TABs and
    // blanks.  The two differ where a line is indented more than its place in the tree.
    OutlineShape s;
    std::vector<int> depth;
    s.parent.reserve(size_t(lines.size()));
    s.level.reserve(size_t(lines.size()));
    depth.reserve(size_t(lines.size()));
    int last = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int level = outlineLevel(lines.at(i));
        int parent = -1;
        if (last >= 0) {
            const int lastDepth = depth[size_t(last)];
            if (lastDepth == level) {
                parent = s.parent[size_t(last)];
            } else if (lastDepth == level - 1) {
                parent = last;
            } else if (lastDepth > level) {
                int n = s.parent[size_t(last)];
                while (n >= 0 && depth[size_t(n)] > level)
                    n = s.parent[size_t(n)];
                parent = n >= 0 ? s.parent[size_t(n)] : -1;
            } else {
                s.errorLine = int(i);
                s.error = levelErrorText(level, outlineText(lines.at(i)));
                return s;
            }
        }
        s.parent.push_back(parent);
        s.level.push_back(level);
        depth.push_back(parent < 0 ? 0 : depth[size_t(parent)] + 1);
        last = int(i);
    }
    return s;
}

// ---------------------------------------------------------------- writing the outline

QString machineLineText(const QString &code, const QString &description)
{
    return code.trimmed() + QStringLiteral(" or ") + description.trimmed();
}

QString componentLineText(const QString &part, const QString &stockNumber)
{
    return QStringLiteral("\t[ ") + part.trimmed() + QStringLiteral(" ]-[ ") + stockNumber.trimmed() +
           QStringLiteral(" ]");
}

namespace {

// Walks the machines in equipid order with their parts-list rows in the order of the parts
// list's equipid index (the key, then the row), handing each line (without its line end)
// to sink.  One query: the machines joined to their parts, so each machine's rows come
// together, one row with no part for a machine without parts.
OutlineCount walkOutline(Database &db, const std::function<void(const QString &)> &sink)
{
    const TableDef *equipment = findTable(QStringLiteral("equipment"));
    const TableDef *parts = findTable(QStringLiteral("partslist"));
    const QString id = db.quoted(QStringLiteral("equipid"));
    const QString partRow = QStringLiteral("p.") + db.rowIdColumn(*parts);
    const QString sql = QStringLiteral("SELECT e.") + id + QStringLiteral(", e.") + db.quoted(QStringLiteral("equipcode")) +
                        QStringLiteral(", e.") + db.quoted(QStringLiteral("description")) + QStringLiteral(", p.") +
                        db.quoted(QStringLiteral("equippart")) + QStringLiteral(", p.") +
                        db.quoted(QStringLiteral("stocknumber")) + QStringLiteral(", ") + partRow +
                        QStringLiteral(" FROM ") + db.quoted(equipment->name) + QStringLiteral(" e LEFT JOIN ") +
                        db.quoted(parts->name) + QStringLiteral(" p ON p.") + id + QStringLiteral(" = e.") + id +
                        QStringLiteral(" ORDER BY e.") + db.rowIdColumn(*equipment) + QStringLiteral(", ") + partRow;
    OutlineCount count;
    QString line;
    bool first = true;
    qint64 machine = 0;
    db.select(sql, {}, [&](const Database::Row &r) {
        const qint64 equipid = r.integer(0);
        if (first || equipid != machine) {
            first = false;
            machine = equipid;
            line.clear();
            r.appendText(line, 1, true);
            line += QStringLiteral(" or ");
            r.appendText(line, 2, true);
            sink(line);
            ++count.machines;
        }
        if (!r.isNull(5)) {
            line = QStringLiteral("\t[ ");
            r.appendText(line, 3, true);
            line += QStringLiteral(" ]-[ ");
            r.appendText(line, 4, true);
            line += QStringLiteral(" ]");
            sink(line);
            ++count.components;
        }
    });
    return count;
}

const QByteArray Bom("\xFF\xFE", 2);

} // namespace

OutlineCount writeEquipmentOutline(Database &db, const QString &path, bool *created)
{
    if (created)
        *created = false;
    // Written beside the old outline and put in its place at the end: a failed write leaves
    // the old outline whole.
    OutputFile f(path);
    if (!f.open())
        throw TamselError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, f.cause()));
    QStringEncoder encode(QStringEncoder::Utf16LE);
    QString buffer;
    buffer.reserve(1 << 16);
    auto flush = [&] {
        if (!f.write(encode(buffer)))
            throw TamselError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, f.cause()));
        buffer.clear();
    };
    if (!f.write(Bom))
        throw TamselError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, f.cause()));
    const OutlineCount count = walkOutline(db, [&](const QString &line) {
        buffer += line;
        buffer += QStringLiteral("\r\n");
        if (buffer.size() >= (1 << 15))
            flush();
    });
    flush();
    if (!f.commit())
        throw TamselError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, f.cause()));
    if (created)
        *created = true;
    return count;
}

QByteArray equipmentOutlineBytes(Database &db)
{
    QString all;
    walkOutline(db, [&](const QString &line) {
        all += line;
        all += QStringLiteral("\r\n");
    });
    QStringEncoder encode(QStringEncoder::Utf16LE);
    return Bom + QByteArray(encode(all));
}

} // namespace tamsel
