#pragma once
// Comma-separated values as RFC 4180 has them: records separated by CR LF (a bare LF is read
// too), fields separated by commas, a field holding a comma, a quote or a line break enclosed
// in quotes with its quotes doubled.  Files are UTF-8 (a byte order mark is passed over).
// The reader is strict: anything it cannot read exactly is refused with the line it is on.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace tamsel {

// One record and the line of the file it starts on (the first line is 1).
struct CsvRecord {
    qint64 line = 0;
    QStringList cells;
};

struct CsvContent {
    std::vector<CsvRecord> records;
    QString error;          // empty when the whole file was read
    qint64 errorLine = 0;   // the line the error is on
    bool ok() const { return error.isEmpty(); }
};

// Reads a whole file's bytes.  Refused (error and errorLine set, records empty): bytes that
// are not UTF-8, a NUL byte (a file of another kind), a quote inside an unquoted field, text
// after a closing quote, a quoted field that never ends.  An empty last line is no record.
CsvContent readCsv(const QByteArray &bytes);

// One field as written: enclosed in quotes when it holds a comma, a quote, CR or LF, or
// begins or ends with a blank.
QString csvField(const QString &text);
// A record: its fields separated by commas, ended by CR LF, in UTF-8.
void appendCsvRecord(QByteArray &out, const QStringList &cells);

} // namespace tamsel
