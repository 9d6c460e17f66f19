/*
 * Reads and writes CSV text. CsvReader pulls 64 KiB chunks from a device. fill checks each chunk
 * for a byte order mark, NUL bytes and well-formed UTF-8, carrying any sequence cut at the chunk's
 * end into the next read, and next parses one record at a time from that buffer through peek.
 * Every problem goes through fail, which keeps the first message and its line and ends reading, so
 * a caller tests ok() once next returns false. readCsv runs the reader over bytes in memory, while
 * the writing functions guard formula-like cells, quote fields and end records with CR LF.
 */
#include "app/csvfile.h"
#include <QBuffer>
#include <QRegularExpression>

namespace tamsel {

namespace {

// The line of the first byte that is not UTF-8 (valid sequences, no overlongs or surrogates).
qint64 firstBadUtf8Line(const QByteArray &b)
{
    // Counts line feeds as it goes, so the returned line is 1-based; 0 is returned only when every
    // sequence in the buffer was valid.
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
        // The lead byte gives the sequence's length, the smallest code point that length may carry
        // (anything lower is an overlong form) and its payload bits; a stray continuation byte or
        // a lead of 0xF8 or above is refused at once.
        if ((c & 0xE0) == 0xC0) {
            len = 2, min = 0x80, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3, min = 0x800, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4, min = 0x10000, cp = c & 0x07;
        } else {
            return line;
        }
        // fill has already moved a sequence cut at the chunk's end into the carry, so a short
        // sequence reaching here is refused.
        if (i + len > n)
            return line;
        for (int k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return line;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Example: C0 80 decodes to 0, below its minimum 0x80, so it is an overlong NUL; ED A0 80
        // decodes to 0xD800, a surrogate; both are refused.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return line;
        i += len;
    }
    return 0;
}

// The length of bytes' longest prefix that ends on a whole UTF-8 sequence (a sequence cut by
// the chunk's end waits for the next chunk).
qsizetype wholeSequences(const QByteArray &b)
{
    const qsizetype n = b.size();
    // Looks back at most three bytes, since a sequence still waiting for its last byte has at most
    // three of its four bytes present.
    for (qsizetype back = 1; back <= 3 && back <= n; ++back) {
        const auto c = static_cast<unsigned char>(b.at(n - back));
        if ((c & 0xC0) == 0x80)
            continue;   // a continuation byte: look further back for the lead
        const int len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        // Example: a chunk ending E2 82 meets a continuation byte at back 1 and a three-byte lead
        // at back 2, so len 3 > back 2 and the last two bytes wait; ending E2 82 AC, len 3 equals
        // back 3 and the whole chunk is kept.
        return len > back ? n - back : n;
    }
    return n;
}

constexpr qint64 ChunkSize = 1 << 16;

} // namespace

CsvReader::CsvReader(QIODevice &device) : m_device(device) {}

// Only the first failure is recorded, so a later call cannot overwrite its message or line; m_end
// stops further reads either way.
bool CsvReader::fail(const QString &why, qint64 line)
{
    if (m_error.isEmpty()) {
        m_error = why;
        m_errorLine = line;
    }
    m_end = true;
    return false;
}

// Loads the next non-empty checked chunk into m_buffer and resets m_pos; false at the end of the
// data or on a failure, which peek passes on as the end of input.
bool CsvReader::fill()
{
    while (!m_end) {
        const QByteArray read = m_device.read(ChunkSize);
        m_bytesRead += read.size();
        QByteArray chunk = m_carry + read;
        m_carry.clear();
        // An empty read ends the device; any bytes still carried are then an unfinished UTF-8
        // sequence, refused on the line they sit on.
        if (read.isEmpty()) {
            m_end = true;
            if (!chunk.isEmpty())   // a UTF-8 sequence cut by the end of the file
                return fail(QStringLiteral("the text is not UTF-8 (save the file as CSV UTF-8)"), m_rawLine + chunk.count('\n'));
            return false;
        }
        if (!m_started) {
            // The first bytes are held until at least three are in hand, so that a byte order mark
            // split across reads is still recognised and dropped.
            if (chunk.size() < 3 && !m_device.atEnd()) {
                m_carry = chunk;   // too short to tell a byte order mark yet
                continue;
            }
            m_started = true;
            if (chunk.startsWith("\xEF\xBB\xBF"))
                chunk.remove(0, 3);
        }
        // A NUL byte anywhere marks a binary file; its line is the chunk's starting line plus the
        // line feeds before the NUL.
        if (const qsizetype nul = chunk.indexOf('\0'); nul >= 0)
            return fail(QStringLiteral("this is not a CSV text file (it holds binary data)"), m_rawLine + chunk.left(nul).count('\n'));
        const qsizetype whole = wholeSequences(chunk);
        m_carry = chunk.mid(whole);
        chunk.truncate(whole);
        // bad is 1-based within the chunk, hence the minus one: a bad byte on the chunk's first
        // line reports m_rawLine itself.
        if (const qint64 bad = firstBadUtf8Line(chunk))
            return fail(QStringLiteral("the text is not UTF-8 (save the file as CSV UTF-8)"), m_rawLine + bad - 1);
        m_rawLine += chunk.count('\n');
        // A chunk that was all carry, such as a lone lead byte, leaves nothing to parse, so
        // another read follows.
        if (chunk.isEmpty())
            continue;
        m_buffer = chunk;
        m_pos = 0;
        return true;
    }
    return false;
}

bool CsvReader::peek(char &c)
{
    if (m_pos >= m_buffer.size() && !fill())
        return false;
    c = m_buffer.at(m_pos);
    return true;
}

// m_line advances on each line feed inside quotes and once at the record's end, so record.line is
// where the record begins even when its fields span lines.
bool CsvReader::next(CsvRecord &record)
{
    record = CsvRecord();
    char c = 0;
    if (!peek(c))
        return false;
    record.line = m_line;
    // A record starting at a line break still yields one empty cell; blank tells it apart from a
    // record holding one empty field written as "".
    record.blank = c == '\r' || c == '\n';
    QByteArray field;
    for (;;) {
        field.clear();
        if (peek(c) && c == '"') {
            const qint64 opened = m_line;
            ++m_pos;
            for (;;) {
                if (!peek(c))
                    return ok() ? fail(QStringLiteral("a quoted field is never closed"), opened) : false;
                ++m_pos;
                if (c == '"') {
                    char after = 0;
                    // A doubled quote is a literal quote and a single one closes the field; peek
                    // may also fail at the end of the data, which is a proper close, so ok()
                    // separates that case from a failed read.
                    if (peek(after) && after == '"') {
                        field.append('"');
                        ++m_pos;
                        continue;
                    }
                    if (!ok())
                        return false;
                    break;
                }
                if (c == '\n')
                    ++m_line;
                field.append(c);
            }
            // After the closing quote only a comma, a line break or the end of the data may
            // follow; "ab"c is refused.
            if (peek(c) && c != ',' && c != '\r' && c != '\n')
                return fail(QStringLiteral("text follows a closing quote"), m_line);
        } else {
            while (peek(c) && c != ',' && c != '\r' && c != '\n') {
                if (c == '"')
                    return fail(QStringLiteral("a quote inside a field that is not enclosed in quotes"), m_line);
                // The rest of the field in this chunk at once.
                qsizetype end = m_pos;
                const qsizetype n = m_buffer.size();
                const char *b = m_buffer.constData();
                // Copies the run of ordinary bytes up to the next delimiter or the chunk's end in
                // one append; when the run crosses into the next chunk, the outer loop resumes
                // after fill.
                while (end < n && b[end] != ',' && b[end] != '\r' && b[end] != '\n' && b[end] != '"')
                    ++end;
                field.append(b + m_pos, end - m_pos);
                m_pos = end;
            }
        }
        if (!ok())
            return false;
        // Bytes are decoded only once the field is complete; fill has already checked them as
        // UTF-8.
        record.cells << QString::fromUtf8(field);
        if (peek(c) && c == ',') {
            ++m_pos;
            continue;
        }
        break;
    }
    if (!ok())
        return false;
    // The record's end: CR LF, LF, a lone CR or the end of the text.
    if (peek(c) && c == '\r')
        ++m_pos;
    if (peek(c) && c == '\n')
        ++m_pos;
    ++m_line;
    return ok();
}

// On any failure the records already read are dropped, so the caller gets either the whole file or
// just the error and its line.
CsvContent readCsv(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    CsvReader reader(buffer);
    CsvContent out;
    CsvRecord record;
    while (reader.next(record))
        out.records.push_back(std::move(record));
    if (!reader.ok()) {
        out.records.clear();
        out.error = reader.error();
        out.errorLine = reader.errorLine();
    }
    return out;
}

namespace {
bool plainNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]+)?$"));
    return number.match(text).hasMatch();
}
} // namespace

QString csvGuardedCell(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char('\''))
        ++i;
    // Leading apostrophes are skipped before the first character is tested, so an already guarded
    // text gains one more apostrophe that csvUnguardedCell can peel off; an all-apostrophe text or
    // a plain number such as -5 or +3.25 stays as it is.
    if (i >= text.size() || plainNumber(text))
        return text;
    const QChar c = text.at(i);
    const bool formula = c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('@')
                         || c == QLatin1Char('\t') || c == QLatin1Char('\r');
    return formula ? QLatin1Char('\'') + text : text;
}

QString csvUnguardedCell(const QString &cell)
{
    // Strips the apostrophe only when the rest would itself be guarded: '=A1 gives =A1, ''=A1
    // gives '=A1, while 'abc keeps its apostrophe because abc is no formula.
    if (cell.startsWith(QLatin1Char('\'')) && csvGuardedCell(cell.mid(1)) != cell.mid(1))
        return cell.mid(1);
    return cell;
}

QString csvField(const QString &text)
{
    // Example: a,b is written "a,b" and say "hi" is written "say ""hi""".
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
    // A lone empty field would otherwise write an empty line, which the reader takes as blank.
    if (cells.size() == 1 && cells.front().isEmpty()) {
        out.append("\"\"\r\n");
        return;
    }
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i)
            out.append(',');
        out.append(csvField(cells.at(i)).toUtf8());
    }
    out.append("\r\n");
}

} // namespace tamsel
