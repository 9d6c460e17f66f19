#include "admin/memowrap.h"

#include "data/tablecursor.h"

namespace tamsel {

namespace {

bool isBreakChar(QChar c) { return c == u' ' || c == u'-' || c == u'\t'; }

// One line without breaks, wrapped onto `out`.
void wrapLine(QStringView line, int width, const QString &lineBreak, QString &out)
{
    while (line.size() > width) {
        // The last break character that keeps the line within the width (not the first
        // character: that would leave an empty line) ...
        qsizetype cut = -1;
        for (qsizetype i = qMin<qsizetype>(width, line.size()) - 1; i > 0; --i)
            if (isBreakChar(line[i])) {
                cut = i;
                break;
            }
        // ... or, for a word longer than the width, the first one after it.
        if (cut < 0)
            for (qsizetype i = width; i < line.size(); ++i)
                if (isBreakChar(line[i])) {
                    cut = i;
                    break;
                }
        if (cut < 0 || cut + 1 >= line.size())
            break;
        out.append(line.left(cut + 1)).append(lineBreak);
        line = line.mid(cut + 1);
    }
    out.append(line);
}

} // namespace

QString wrapText(const QString &text, int width)
{
    if (width <= 0)
        return text;
    // A memo's lines are separated by CR LF: breaks added and breaks found alike.
    const QString lineBreak = QStringLiteral("\r\n");
    QString out;
    out.reserve(text.size() + text.size() / qMax(width, 1) * lineBreak.size() + 8);
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        const bool last = end < 0;
        if (last)
            end = text.size();
        qsizetype lineEnd = end;
        if (!last && lineEnd > start && text[lineEnd - 1] == u'\r')
            --lineEnd;
        wrapLine(QStringView(text).mid(start, lineEnd - start), width, lineBreak, out);
        if (last)
            break;
        out.append(lineBreak);
        start = end + 1;
    }
    return out;
}

void rewrapMemo(TableCursor &cursor, const QString &field, int width)
{
    if (!cursor.isOpen() || cursor.isEmpty())
        return;
    const QString text = cursor.field(field).asString();
    if (cursor.state() == TableCursor::State::Browse)
        cursor.edit();
    const QString wrapped = wrapText(text, width);
    if (wrapped != text)
        cursor.field(field).setAsString(wrapped);
    cursor.post();
}

} // namespace tamsel
