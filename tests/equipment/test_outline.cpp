// The equipment outline without a window: reading equiplist.txt, the search filter, the
// shape of the tree with its level error, and the outline written from the tables (the
// equipment tree screen's Refresh and `tamsel-cli outline` write the same bytes).
#include <gtest/gtest.h>
#include "../widgets/widgetfixture.h"
#include "app/helpers.h"
#include "equipment/outline.h"
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringEncoder>

using namespace tamsel;
using tamsel::test::TempDb;

namespace {

QByteArray utf16(const QString &text, bool bom = true)
{
    QStringEncoder encode(QStringEncoder::Utf16LE);
    return (bom ? QByteArray("\xFF\xFE", 2) : QByteArray()) + QByteArray(encode(text));
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The lines as "level:text" for compact expectations.
QStringList described(const QStringList &lines)
{
    QStringList out;
    for (const QString &l : lines)
        out << QString::number(outlineLevel(l)) + ":" + outlineText(l);
    return out;
}

// Two machines with components, one without, and a deeper hand-made level.
const QStringList Plant = {
    "PUMP-01 or FEED PUMP",
    "\t[ IMPELLER ]-[ 3001 ]",
    "\t[ Bearing 6205 ]-[ 1001 ]",
    "CONV-02 or INFEED CONVEYOR",
    "\t[ BELT ]-[ 2001 ]",
    "\t[ DRIVE ]-[ 2002 ]",
    "\t\t[ GEARBOX PUMP ]-[ 2003 ]",
    "LATHE-03 or SHOP LATHE",
};

} // namespace

TEST(Outline, DecodesUtf16WithOrWithoutBomAndEitherLineEnd)
{
    const QStringList expected{"PUMP-01 or FEED PUMP", "\t[ IMPELLER ]-[ 3001 ]", "", "LAST é"};
    EXPECT_EQ(decodeOutline(utf16("PUMP-01 or FEED PUMP\r\n\t[ IMPELLER ]-[ 3001 ]\r\n\r\nLAST é\r\n")), expected);
    EXPECT_EQ(decodeOutline(utf16("PUMP-01 or FEED PUMP\n\t[ IMPELLER ]-[ 3001 ]\n\nLAST é", false)), expected);
    EXPECT_TRUE(decodeOutline(utf16("")).isEmpty());
    // A lone CR inside a line is text, not a line end.
    EXPECT_EQ(decodeOutline(utf16("A\rB\r\n")), QStringList{"A\rB"});

    EXPECT_EQ(outlineLevel(u"\t \tX Y "), 3);
    EXPECT_EQ(outlineText(u"\t \tX Y "), "X Y ");
    EXPECT_EQ(outlineLevel(u""), 0);

    // A file that cannot be read: the file error, naming the file.
    TempDb t;
    try {
        readOutlineFile(t.file("equiplist.txt"));
        ADD_FAILURE() << "no error for a missing file";
    } catch (const TamselError &e) {
        EXPECT_TRUE(e.text().startsWith("Cannot open file \"" + t.file("equiplist.txt") + "\". ")) << e.text().toStdString();
    }
}

TEST(Outline, FilesThatAreNotAnOutlineOrTooLargeAreRefusedNamingTheCause)
{
    TempDb t;
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(t.file(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return t.file(name);
    };
    QByteArray bigEndian("\xFE\xFF", 2);
    for (const QChar c : QStringLiteral("PUMP-01 or FEED PUMP\r\n"))
        bigEndian.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    QByteArray binary;
    for (int i = 0; i < 4096; ++i)
        binary.append(char((i * 7919) % 251));
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *cause;   // empty: read as an outline
    };
    const std::vector<Case> cases = {
        {"utf8-bom.txt", QByteArray("\xEF\xBB\xBFPUMP-01 or FEED PUMP\r\n\t[ IMPELLER ]-[ 3001 ]\r\n"),
         "It is UTF-8 text, not an equipment outline (UTF-16 text)."},
        {"utf8.txt", QByteArray("PUMP-01 or FEED PUMP\r\n\t[ IMPELLER ]-[ 3001 ]\r\n"),
         "It is UTF-8 text, not an equipment outline (UTF-16 text)."},
        {"utf8-odd.txt", QByteArray("PUMP-01 or FEED PUMP\n"), "It is UTF-8 text, not an equipment outline (UTF-16 text)."},
        {"big-endian.txt", bigEndian,
         "It is big-endian UTF-16 text, not an equipment outline (little-endian UTF-16 text)."},
        {"binary.bin", binary, "It is not an equipment outline (UTF-16 text)."},
        {"lone-half.txt", utf16("PUMP") + QByteArray("\x00\xD8", 2) + utf16("X\r\n", false),
         "It is not an equipment outline (UTF-16 text)."},
        {"no-bom.txt", utf16("PUMP-01 or FEED PUMP\r\n", false), ""},
        {"names-in-cjk.txt", utf16("\u6CF5-01 or \u6CF5\r\n"), ""},
        {"empty.txt", QByteArray(), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(c.name, c.bytes);
        if (!*c.cause) {
            EXPECT_NO_THROW(readOutlineFile(path));
            continue;
        }
        try {
            readOutlineFile(path);
            ADD_FAILURE() << "read as an outline";
        } catch (const TamselError &e) {
            EXPECT_EQ(e.text(), QString("Cannot open file \"%1\". %2").arg(path, c.cause));
        }
    }

    // Too many lines, or more bytes than an outline may hold: refused, the memory bounded.
    const QString tooLarge = QString("It is larger than an equipment tree can show (at most %L1 lines).").arg(MaxOutlineLines);
    QByteArray lines = utf16("");
    const QByteArray line = utf16("M\r\n", false);
    lines.reserve((MaxOutlineLines + 1) * line.size() + 2);
    for (int i = 0; i <= MaxOutlineLines; ++i)
        lines.append(line);
    for (const QString &path : {write("many.txt", lines), write("huge.txt", QByteArray(MaxOutlineBytes + 2, 'A'))}) {
        try {
            readOutlineFile(path);
            ADD_FAILURE() << "read " << path.toStdString();
        } catch (const TamselError &e) {
            EXPECT_EQ(e.text(), QString("Cannot open file \"%1\". %2").arg(path, tooLarge));
        }
    }
    EXPECT_EQ(readOutlineFile(write("most.txt", lines.left(lines.size() - line.size()))).size(), MaxOutlineLines);
}

TEST(Outline, FilterKeepsMatchingLeavesWithTheirAncestorsOnly)
{
    struct Case {
        const char *search;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        // A leaf matches and keeps its machine.
        {"impeller", {"0:PUMP-01 or FEED PUMP", "1:[ IMPELLER ]-[ 3001 ]"}},
        // Letter case ignored both ways; the leaf's own letter case is kept.
        {"BEARING", {"0:PUMP-01 or FEED PUMP", "1:[ Bearing 6205 ]-[ 1001 ]"}},
        // A machine with components is not found by its own text; one without is.
        {"pump-01", {}},
        {"lathe", {"0:LATHE-03 or SHOP LATHE"}},
        // A deeper leaf keeps its whole chain, and its parent is not found by its own text.
        {"gearbox", {"0:CONV-02 or INFEED CONVEYOR", "1:[ DRIVE ]-[ 2002 ]", "2:[ GEARBOX PUMP ]-[ 2003 ]"}},
        {"drive", {}},
        // "pump" is in a machine with components (not kept for itself) and in a deep leaf.
        {"pump", {"0:CONV-02 or INFEED CONVEYOR", "1:[ DRIVE ]-[ 2002 ]", "2:[ GEARBOX PUMP ]-[ 2003 ]"}},
        // Two leaves of one machine: the machine once.
        {"]-[ 200", {"0:CONV-02 or INFEED CONVEYOR", "1:[ BELT ]-[ 2001 ]", "1:[ DRIVE ]-[ 2002 ]",
                     "2:[ GEARBOX PUMP ]-[ 2003 ]"}},
        {"no such thing", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(described(filterOutline(Plant, QString::fromUtf8(c.search))), c.expected) << c.search;
    EXPECT_EQ(filterOutline(Plant, QString()), Plant);
}

TEST(Outline, ShapeAndTheLevelError)
{
    // The first line is a top-level node whatever its indentation; the next line at the same
    // indentation is one level deeper than that node, so it becomes its child.
    OutlineShape s = shapeOutline({"\tINDENTED", "\tNEXT", "TOP", "\tCHILD", "\t\tGRANDCHILD", "SECOND TOP"});
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s.parent, (std::vector<int>{-1, 0, -1, 2, 3, -1}));

    // Climbing back from a deep node: the line joins its ancestor's level.
    s = shapeOutline({"A", "\tB", "\t\tC", "\tD", "E"});
    EXPECT_EQ(s.parent, (std::vector<int>{-1, 0, 1, 0, -1}));

    // Two levels deeper than the line before: the build stops at that line, naming its level
    // and text; the lines before it stay.
    s = shapeOutline({"PUMP-01 or FEED PUMP", "\t[ IMPELLER ]-[ 3001 ]", "CONV-02", "\t\t[ TOO DEEP ]-[ 1 ]", "LATER"});
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(s.errorLine, 3);
    EXPECT_EQ(s.parent.size(), 3u);
    EXPECT_EQ(s.error, "Invalid level (2) for item \"[ TOO DEEP ]-[ 1 ]\"");

    // A machine with an empty code: its line begins with " or " and loads under the machine
    // above it.
    s = shapeOutline({machineLineText("PUMP-01", "FEED PUMP"), machineLineText("  ", " SPARE MOTOR ")});
    EXPECT_EQ(s.parent, (std::vector<int>{-1, 0}));
}

namespace {

void addMachine(Database &db, const QString &code, const QString &desc)
{
    tamsel::test::addRow(db, "equipment", {{"equipcode", code}, {"description", desc}});
}

void addPart(Database &db, int equipid, const QString &part, const QString &stock)
{
    tamsel::test::addRow(db, "partslist",
                         {{"equipid", QString::number(equipid)}, {"equippart", part}, {"stocknumber", stock}});
}

} // namespace

TEST(Outline, WrittenFromTheTablesAsUtf16WithCrLf)
{
    TempDb t;
    addMachine(*t.db, " PUMP-01 ", "FEED PUMP  ");   // equipid 1
    addMachine(*t.db, "", "SPARE MOTOR");            // 2: no code
    addMachine(*t.db, "CONV-02", "CONVEYOR");        // 3
    // Parts entered out of machine order: each machine lists its own in the order entered.
    addPart(*t.db, 3, "BELT", "2001");
    addPart(*t.db, 1, "  IMPELLER ", " 3001");
    addPart(*t.db, 3, "DRIVE", "2002");
    addPart(*t.db, 1, "SEAL KIT", "");
    addPart(*t.db, 1, "BEARING 6205", "1001");
    addPart(*t.db, 9, "ORPHAN", "9");                // no such machine: not listed

    const QString expected = "PUMP-01 or FEED PUMP\r\n"
                             "\t[ IMPELLER ]-[ 3001 ]\r\n"
                             "\t[ SEAL KIT ]-[  ]\r\n"
                             "\t[ BEARING 6205 ]-[ 1001 ]\r\n"
                             " or SPARE MOTOR\r\n"
                             "CONV-02 or CONVEYOR\r\n"
                             "\t[ BELT ]-[ 2001 ]\r\n"
                             "\t[ DRIVE ]-[ 2002 ]\r\n";
    const QString path = t.file("equiplist.txt");
    {
        QFile old(path);   // any old content goes
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x'));
    }
    bool created = false;
    const OutlineCount n = writeEquipmentOutline(*t.db, path, &created);
    EXPECT_TRUE(created);
    EXPECT_EQ(n.machines, 3);
    EXPECT_EQ(n.components, 5);
    EXPECT_EQ(readAll(path), utf16(expected));
    EXPECT_EQ(equipmentOutlineBytes(*t.db), utf16(expected));
    // Read back, the outline is the same lines.
    EXPECT_EQ(readOutlineFile(path).join("\r\n") + "\r\n", expected);

    // An empty plant gives the byte-order mark alone.
    TempDb empty;
    writeEquipmentOutline(*empty.db, empty.file("equiplist.txt"));
    EXPECT_EQ(readAll(empty.file("equiplist.txt")), QByteArray("\xFF\xFE", 2));

    // A file that cannot be created: an error naming it, nothing created.
    created = true;
    EXPECT_THROW(writeEquipmentOutline(*t.db, t.file("no/such/folder/equiplist.txt"), &created), TamselError);
    EXPECT_FALSE(created);
}

TEST(OutlineCli, WritesTheSameBytesToTheFileNamed)
{
    const QString cli = QStringLiteral(TAMSEL_BIN_DIR "/tamsel-cli");
    ASSERT_TRUE(QFileInfo::exists(cli));
    TempDb t;
    addMachine(*t.db, "PUMP-01", "FEED PUMP");
    addPart(*t.db, 1, "IMPELLER", "3001");
    addMachine(*t.db, "LATHE-03", "SHOP LATHE");
    const QByteArray expected = equipmentOutlineBytes(*t.db);
    const QString ini = t.file("tamsel.INI");

    auto run = [&](const QStringList &args, QString *out = nullptr, QString *err = nullptr) {
        const tamsel::test::ProgramRun r =
            tamsel::test::runProgram(cli, QStringList{"--database", t.path, "--settings", ini, "outline"} + args);
        if (out)
            *out = r.out;
        if (err)
            *err = r.err;
        return r.status;
    };
    QString out, err;
    const QString file = t.file("out/equiplist.txt");
    QDir().mkpath(t.file("out"));
    ASSERT_EQ(run({"--out", file}, &out, &err), 0) << err.toStdString();
    EXPECT_EQ(readAll(file), expected);
    EXPECT_TRUE(out.contains("2 machines, 1 component")) << out.toStdString();
    EXPECT_TRUE(err.isEmpty()) << err.toStdString();

    // Bad requests: status 2 and the usage; a file in a folder that does not exist: status 2
    // and the folder named; a file that cannot be written: status 1.
    EXPECT_EQ(run({"--out"}, nullptr, &err), 2);
    EXPECT_TRUE(err.contains("outline [--out FILE]")) << err.toStdString();
    EXPECT_EQ(run({"--bogus"}), 2);
    EXPECT_EQ(run({"--out", t.file("missing/folder/x.txt")}, nullptr, &err), 2);
    EXPECT_TRUE(err.contains("does not exist")) << err.toStdString();
    EXPECT_EQ(run({"--out", "/dev/full"}, nullptr, &err), 1);
    EXPECT_TRUE(err.contains("Cannot create file") || err.contains("No space left")) << err.toStdString();
}
