#pragma once
// Comma-separated values as RFC 4180 has them: records separated by CR LF (a bare LF is read
// too), fields separated by commas, a field holding a comma, a quote or a line break enclosed
// in quotes with its quotes doubled.  Files are UTF-8 (a byte order mark is passed over).
// The reader is strict: anything it cannot read exactly is refused with the line it is on.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

class QIODevice;

namespace tamsel {

// One record and the line of the file it starts on (the first line is 1).
struct CsvRecord {
    qint64 line = 0;
    QStringList cells;
    bool blank = false;     // an empty line: no record (a lone empty field is written "")
};

struct CsvContent {
    std::vector<CsvRecord> records;
    QString error;          // empty when the whole file was read
    qint64 errorLine = 0;   // the line the error is on
    bool ok() const { return error.isEmpty(); }
};

// Reads records one at a time from a device, a chunk at a time, so that a file of any size is
// read in bounded memory.  Each chunk is checked as it is read (no NUL byte, UTF-8) and the
// records are parsed as readCsv describes; the first problem stops the reader.
class CsvReader {
public:
    explicit CsvReader(QIODevice &device);
    // The next record; false at the end of the file or on a problem (then ok() is false).
    bool next(CsvRecord &record);
    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    qint64 errorLine() const { return m_errorLine; }
    qint64 bytesRead() const { return m_bytesRead; }

private:
    bool fill();
    bool peek(char &c);
    bool fail(const QString &why, qint64 line);
    QIODevice &m_device;
    QByteArray m_buffer, m_carry;
    qsizetype m_pos = 0;
    qint64 m_line = 1;        // the parser's line
    qint64 m_rawLine = 1;     // the line the next chunk starts on
    qint64 m_bytesRead = 0;
    bool m_started = false, m_end = false;
    QString m_error;
    qint64 m_errorLine = 0;
};

// Reads a whole file's bytes.  Refused (error and errorLine set, records empty): bytes that
// are not UTF-8, a NUL byte (a file of another kind), a quote inside an unquoted field, text
// after a closing quote, a quoted field that never ends.  An empty last line is no record.
CsvContent readCsv(const QByteArray &bytes);

// A cell a spreadsheet would take for a formula (it begins with =, +, -, @, a tab or a CR,
// perhaps after apostrophes; a plain number such as -5 is none) is written with an apostrophe
// before it, the common guard, so that opening an export never runs what a user typed; the
// import takes the apostrophe off again, so that export and import keep every text exact.
QString csvGuardedCell(const QString &text);
QString csvUnguardedCell(const QString &cell);

// One field as written: enclosed in quotes when it holds a comma, a quote, CR or LF, or
// begins or ends with a blank.
QString csvField(const QString &text);
// A record: its fields separated by commas, ended by CR LF, in UTF-8 (a record of one empty
// field is written "", so that it is no blank line).
void appendCsvRecord(QByteArray &out, const QStringList &cells);

} // namespace tamsel
