// The equipment outline file (equiplist.txt) as bytes: checked for its format, decoded into
// lines, searched for the text of its first line's second half, and shaped into the tree.
#include "equipment/outline.h"
#include "fuzzsupport.h"

#include <QByteArray>

using namespace tamsel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::app();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The format check answers for any bytes; what it lets through decodes as text.
    const QString problem = outlineFormatProblem(bytes);
    const QStringList lines = decodeOutline(bytes);
    if (problem.isEmpty())
        for (const QString &line : lines)
            FUZZ_CHECK(!line.contains(QChar(0)), line);
    for (const QString &line : lines)
        FUZZ_CHECK(!line.contains(u'\n'), line);

    const QString first = lines.isEmpty() ? QString() : outlineText(lines.front());
    const QString search = first.mid(first.size() / 2, 3);
    const QStringList kept = filterOutline(lines, search);
    FUZZ_CHECK(kept.size() <= lines.size(), search);
    FUZZ_CHECK(filterOutline(lines, QString()) == lines, search);

    const OutlineShape shape = shapeOutline(lines);
    const size_t built = shape.ok() ? size_t(lines.size()) : size_t(shape.errorLine);
    FUZZ_CHECK(shape.parent.size() == built && shape.level.size() == built, QString::number(built));
    for (size_t i = 0; i < built; ++i) {
        // A parent comes before its children, and a node's level is its line's.
        FUZZ_CHECK(shape.parent[i] >= -1 && shape.parent[i] < int(i), QString::number(i));
        FUZZ_CHECK(shape.level[i] == outlineLevel(lines.at(qsizetype(i))), QString::number(i));
    }
    if (!shape.ok())
        FUZZ_CHECK(!shape.error.isEmpty(), QString::number(shape.errorLine));
    return 0;
}
