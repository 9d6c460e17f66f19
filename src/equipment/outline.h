#pragma once
// The equipment outline: an indented text, one node per line, kept in equiplist.txt
// (UTF-16 little-endian with a byte-order mark, lines ended by CR LF).  Each leading TAB or
// blank of a line is one level; the rest of the line is the node's text.  Machines sit at
// the left margin, the components of their parts list one TAB in.
//
// These are the rules behind the search tree view and the equipment tree screen, without
// any window: reading the file, the level of a line, the search filter, the shape of the
// tree built from the lines (with the level error), and writing the outline from the
// equipment and parts-list tables.

#include <QString>
#include <QStringList>
#include <vector>

namespace tamsel {

class Database;

// ---------------------------------------------------------------- lines
// The number of leading TAB or blank characters.
int outlineLevel(QStringView line);
// The line without its leading TABs and blanks.
QString outlineText(QStringView line);

// The lines of an outline file's bytes: UTF-16 little-endian, a leading byte-order mark
// skipped, lines ended by CR LF or LF (a last line without an end counts; nothing after a
// last line end does).
QStringList decodeOutline(const QByteArray &bytes);
// Why the bytes are not an outline (UTF-8, big-endian UTF-16, a binary file), or empty when
// they may be one.
QString outlineFormatProblem(const QByteArray &bytes);
// The most an outline may hold: more would take the tree minutes and gigabytes to build.
constexpr qint64 MaxOutlineBytes = 32 * 1024 * 1024;
constexpr int MaxOutlineLines = 250000;
// Reads an outline file.  A file that cannot be read, is not an outline or is larger than the
// tree can show raises TamselError with the file error text: Cannot open file "PATH". CAUSE
QStringList readOutlineFile(const QString &path);
QString fileOpenErrorText(const QString &path, const QString &cause);

// ---------------------------------------------------------------- search filter
// The lines a search shows, scanned from the last line up: a line at the same depth as the
// line below it or deeper stays when it holds the search text (letter case ignored); a line
// one level above the line below it (its parent) stays only as the awaited ancestor of a
// line that matched.  So every leaf holding the text stays with the chain of its ancestors,
// and a line with children never matches by its own text.  An empty search keeps all lines.
QStringList filterOutline(const QStringList &lines, const QString &searchText);

// ---------------------------------------------------------------- shape of the tree
// The tree the lines make, built from the first line on against the last node added: the
// same level is a sibling, one deeper a child, shallower climbs to the node's ancestor of
// that level or less and becomes its sibling; the first line is a top-level node whatever
// its level.  A line two or more levels deeper than the node before it stops the build.
struct OutlineShape {
    std::vector<int> parent;   // for each node (line i is node i): its parent node, -1 at the top
    std::vector<int> level;    // the level of each node's line
    int errorLine = -1;        // the line that stopped the build, -1 when all were built
    QString error;             // the level error's text
    bool ok() const { return errorLine < 0; }
};
OutlineShape shapeOutline(const QStringList &lines);
// "Invalid level (%d) for item "%s""
QString levelErrorText(int level, const QString &text);

// ---------------------------------------------------------------- writing the outline
// The outline of the plant: for each machine in equipid order its line (code, " or ",
// description, each trimmed of blanks), then for each of its parts-list rows in the order of
// the parts list's equipid index a TAB and "[ " part " ]-[ " stock number " ]" (each trimmed).
struct OutlineCount {
    qint64 machines = 0;
    qint64 components = 0;
};
// Writes the outline to path as UTF-16 LE with a byte-order mark and CR LF line ends,
// replacing any old content: written beside it and put in its place once whole, so a failure
// leaves the old outline as it was.  The database file in use is refused.  Raises TamselError
// (the file cannot be created or written) or DbError (the tables cannot be read).  *created is
// set once the new outline is in place.
OutlineCount writeEquipmentOutline(Database &db, const QString &path, bool *created = nullptr);
// The same outline as bytes (for tests and checks).
QByteArray equipmentOutlineBytes(Database &db);

// The texts of the outline lines, each trimmed of blanks at both ends.
QString machineLineText(const QString &code, const QString &description);
QString componentLineText(const QString &part, const QString &stockNumber);   // with its leading TAB

} // namespace tamsel
