/*
 * Reads a batch CSV file into rows keyed by column name, then runs one operation for each row.
 * readCliBatch checks the whole file first (header names, duplicates, required columns, cell
 * counts, CSV errors) and raises on the first problem, so nothing runs on a bad file. runCliBatch
 * then calls the given function on each row and catches CliError and Error per row, so one failure
 * does not stop the rest.
 */
#include "cli/clibatch.h"
#include "app/csvfile.h"
#include "app/filesafety.h"
#include "app/helpers.h"
#include <QFile>
#include <QSet>
#include <QTextStream>

namespace tamsel {

std::vector<CliBatchRow> readCliBatch(const QString &option, const QString &path, const QStringList &columns,
                                      const QStringList &optional)
{
    // Header cells are lowered before they are compared with these, so the caller's column names
    // must be in lower case.
    const QStringList named = columns + optional;
    if (path.trimmed().isEmpty())
        throw CliError{QStringLiteral("%1 must name a CSV file").arg(option)};
    if (const QString problem = inputFileProblem(path); !problem.isEmpty())
        throw cliRefusal(QStringLiteral("%1 %2: %3").arg(option, path, problem));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw cliRefusal(QStringLiteral("%1 %2: %3").arg(option, path, file.errorString()));
    CsvReader reader(file);
    CsvRecord record;
    QStringList header;
    std::vector<CliBatchRow> rows;
    while (reader.next(record)) {
        // Blank records are skipped even before the header, so leading blank lines are allowed.
        if (record.blank)
            continue;
        // The first record that is not blank is taken as the header.
        if (header.isEmpty()) {
            QSet<QString> seen;
            for (const QString &cell : record.cells) {
                const QString name = cell.trimmed().toLower();
                if (!named.contains(name))
                    throw cliRefusal(QStringLiteral("%1 %2: the first row names a column \"%3\"; the columns are %4")
                                         .arg(option, path, cell, named.join(QStringLiteral(", "))));
                if (seen.contains(name))
                    throw cliRefusal(QStringLiteral("%1 %2: the first row names the column \"%3\" twice")
                                         .arg(option, path, name));
                seen.insert(name);
                header << name;
            }
            // Optional columns may be absent; their cells are then missing from a row's map, and
            // value() gives an empty text.
            for (const QString &c : columns)
                if (!seen.contains(c))
                    throw cliRefusal(QStringLiteral("%1 %2: the first row does not name the column \"%3\"")
                                         .arg(option, path, c));
            continue;
        }
        // Every data record must be as wide as the header: one line with 4 values under a 3-column
        // header refuses the whole file.
        if (record.cells.size() != header.size())
            throw cliRefusal(QStringLiteral("%1 %2: line %3 has %4 values where the first row names %5; nothing was done.")
                                 .arg(option, path)
                                 .arg(record.line)
                                 .arg(record.cells.size())
                                 .arg(header.size()));
        CliBatchRow row;
        row.line = record.line;
        for (qsizetype i = 0; i < header.size(); ++i)
            row.cells.insert(header.at(i), record.cells.at(i));
        rows.push_back(std::move(row));
    }
    // next() stops at a parse error as well as at the end, so the reader's state is checked once
    // the loop ends.
    if (!reader.ok())
        throw cliRefusal(QStringLiteral("%1 %2: line %3: %4; nothing was done.")
                             .arg(option, path)
                             .arg(reader.errorLine())
                             .arg(reader.error()));
    // Reached by an empty file or one with only blank lines.
    if (header.isEmpty())
        throw cliRefusal(QStringLiteral("%1 %2: the file is empty; its first row must name the columns %3")
                             .arg(option, path, columns.join(QStringLiteral(", "))));
    return rows;
}

int runCliBatch(CliContext &c, const std::vector<CliBatchRow> &rows,
                const std::function<QString(const CliBatchRow &)> &one)
{
    qint64 done = 0, notDone = 0;
    for (const CliBatchRow &row : rows) {
        QString failure;
        try {
            const QString result = one(row);
            c.out << "line " << row.line << ": " << result << "\n";
            c.out.flush();
            ++done;
            // The continue skips the failure count and the error line below.
            continue;
        } catch (const CliError &e) {
            // Exceptions of other types are not caught here and end the whole run.
            failure = e.text;
        } catch (const Error &e) {
            failure = e.text();
        }
        ++notDone;
        c.err << "tamsel-cli: line " << row.line << ": " << failure << "\n";
        c.err.flush();
    }
    c.out << rows.size() << (rows.size() == 1 ? " row: " : " rows: ") << done << " done, " << notDone << " not done.\n";
    // A single failed row among five still makes the status CliFailed.
    return notDone == 0 ? CliDone : CliFailed;
}

} // namespace tamsel
