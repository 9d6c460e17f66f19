#include "app/csvfile.h"

namespace tamsel {

namespace {

// The line of the first byte that is not UTF-8 (valid sequences, no overlongs or surrogates).
qint64 firstBadUtf8Line(const QByteArray &b)
{
    qint64 line = 1;
    const auto *p = reinterpret_cast<const unsigned char *>(b.constData());
    const qsizetype n = b.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c == '\n')
            ++line;
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len = 0;
        unsigned min = 0;
        unsigned cp = 0;
        if ((c & 0xE0) == 0xC0) {
            len = 2, min = 0x80, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3, min = 0x800, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4, min = 0x10000, cp = c & 0x07;
        } else {
            return line;
        }
        if (i + len > n)
            return line;
        for (int k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return line;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return line;
        i += len;
    }
    return 0;
}

CsvContent refused(const QString &why, qint64 line)
{
    CsvContent c;
    c.error = why;
    c.errorLine = line;
    return c;
}

} // namespace

CsvContent readCsv(const QByteArray &bytes)
{
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    if (const qsizetype nul = b.indexOf('\0'); nul >= 0)
        return refused(QStringLiteral("this is not a CSV text file (it holds binary data)"), b.left(nul).count('\n') + 1);
    if (const qint64 bad = firstBadUtf8Line(b))
        return refused(QStringLiteral("the text is not UTF-8 (save the file as CSV UTF-8)"), bad);
    const QString text = QString::fromUtf8(b);

    CsvContent out;
    const QChar *s = text.constData();
    const qsizetype n = text.size();
    qint64 line = 1;
    qsizetype i = 0;
    while (i < n) {
        CsvRecord rec;
        rec.line = line;
        QString field;
        for (;;) {
            field.clear();
            if (i < n && s[i] == QLatin1Char('"')) {
                const qint64 opened = line;
                ++i;
                for (;;) {
                    if (i >= n)
                        return refused(QStringLiteral("a quoted field is never closed"), opened);
                    const QChar c = s[i++];
                    if (c == QLatin1Char('"')) {
                        if (i < n && s[i] == QLatin1Char('"')) {
                            field.append(c);
                            ++i;
                            continue;
                        }
                        break;
                    }
                    if (c == QLatin1Char('\n'))
                        ++line;
                    field.append(c);
                }
                if (i < n && s[i] != QLatin1Char(',') && s[i] != QLatin1Char('\r') && s[i] != QLatin1Char('\n'))
                    return refused(QStringLiteral("text follows a closing quote"), line);
            } else {
                const qsizetype start = i;
                while (i < n && s[i] != QLatin1Char(',') && s[i] != QLatin1Char('\r') && s[i] != QLatin1Char('\n')) {
                    if (s[i] == QLatin1Char('"'))
                        return refused(QStringLiteral("a quote inside a field that is not enclosed in quotes"), line);
                    ++i;
                }
                field = text.mid(start, i - start);
            }
            rec.cells << field;
            if (i < n && s[i] == QLatin1Char(',')) {
                ++i;
                continue;
            }
            break;
        }
        // The record's end: CR LF, LF, a lone CR or the end of the text.
        if (i < n && s[i] == QLatin1Char('\r'))
            ++i;
        if (i < n && s[i] == QLatin1Char('\n'))
            ++i;
        ++line;
        out.records.push_back(std::move(rec));
    }
    return out;
}

QString csvField(const QString &text)
{
    bool quote = !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
    for (const QChar c : text) {
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            quote = true;
            break;
        }
    }
    if (!quote)
        return text;
    QString q = text;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

void appendCsvRecord(QByteArray &out, const QStringList &cells)
{
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i)
            out.append(',');
        out.append(csvField(cells.at(i)).toUtf8());
    }
    out.append("\r\n");
}

} // namespace tamsel
