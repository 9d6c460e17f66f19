#include "app/noticeboard.h"
#include "app/helpers.h"
#include "app/session.h"
#include "data/database.h"
#include "data/schema.h"

#include <QFile>
#include <QSaveFile>
#include <QSysInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QStringEncoder>

namespace tamsel {

namespace {

const TableDef &tableDef(const QString &name)
{
    const TableDef *t = findTable(name);
    if (!t)
        throw TamselError(QStringLiteral("The table %1 is not known.").arg(name));
    return *t;
}

QString col(const Database &db, const TableDef &t, const QString &field)
{
    const FieldDef *f = t.field(field);
    return db.quoted(f ? f->name : field);
}

// ORDER BY for walking a table on a named index (empty: stored order).  Rows with equal
// keys keep their stored order.
QString orderClause(const Database &db, const TableDef &t, const QString &indexName)
{
    const QString rowId = db.rowIdColumn(t);
    const IndexDef *idx = indexName.isEmpty() ? nullptr : t.index(indexName);
    if (idx && !idx->keyField.isEmpty()) {
        const QString key = col(db, t, idx->keyField);
        if (key != rowId) {
            // Rows with no key come first, as the table cursor walks them.
            const QString nullsFirst = db.backend() == Backend::PostgreSQL ? QStringLiteral(" NULLS FIRST") : QString();
            return QStringLiteral(" ORDER BY %1 ASC%2, %3").arg(key, nullsFirst, rowId);
        }
    }
    return QStringLiteral(" ORDER BY ") + rowId;
}

// Open rows only: the flag is not set (no value counts as not set).
QString openRows(const Database &db, const TableDef &t, const QString &flag)
{
    const QString c = col(db, t, flag);
    return QStringLiteral(" WHERE (%1 IS NULL OR %1 = 0)").arg(c);
}


// A date as the screens show it: the stored 'YYYY-MM-DD' in the date style.


// "<what> <number>--<date>--<text>-- Not completed or Closed." from a row of number, stored
// date and text, built in one buffer (the board may hold many thousands of lines).
QString openLine(QStringView what, const Database::Row &r)
{
    QString line;
    line.reserve(what.size() + 96);
    line.append(what);
    r.appendText(line, 0, true);
    line.append(u"--");
    AppendDateTextFromIso(line, r.text(1).trimmed());
    line.append(u"--");
    r.appendText(line, 2, true);
    line.append(u"-- Not completed or Closed.");
    return line;
}

} // namespace

QStringList noticeBoardLines(Database &db)
{
    QStringList lines;
    Session &s = session();
    s.TodayKey = DateKey(TodayText());

    {
        const TableDef &t = tableDef(QStringLiteral("alarm"));
        db.select(QStringLiteral("SELECT %1, %2 FROM %3")
                          .arg(col(db, t, QStringLiteral("alarmdate")), col(db, t, QStringLiteral("reason")), db.quoted(t.name))
                      + openRows(db, t, QStringLiteral("completed")) + orderClause(db, t, QStringLiteral("IndexName")),
                  {}, [&](const Database::Row &r) {
                      const QString stored = r.text(0).trimmed();
                      s.ReportFromKey = DateKeyFromIso(stored);
                      if (QString::compare(s.ReportFromKey, s.TodayKey) <= 0) {
                          QString line = QStringLiteral("Alarm  ");
                          line.reserve(96);
                          AppendDateTextFromIso(line, stored);
                          line.append(u"--");
                          r.appendText(line, 1, true);
                          line.append(u" Is ready or is past due Date.");
                          lines << line;
                      }
                  });
    }
    {
        // The index IndexName is keyed by the closed flag: the open work orders are the two
        // key values "no value" and false, read one after the other as two index look-ups,
        // so the walk never touches the closed ones.
        const TableDef &t = tableDef(QStringLiteral("workorder"));
        const QString select = QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 ")
                                   .arg(col(db, t, QStringLiteral("woid")), col(db, t, QStringLiteral("created")),
                                        col(db, t, QStringLiteral("task")), db.quoted(t.name), col(db, t, QStringLiteral("closed")));
        const QString order = QStringLiteral(" ORDER BY ") + db.rowIdColumn(t);
        for (const QString &open : {QStringLiteral("IS NULL"), QStringLiteral("= 0")})
            db.select(select + open + order, {}, [&](const Database::Row &r) {
                lines << openLine(u"Work Order ", r);
            });
    }
    {
        const TableDef &t = tableDef(QStringLiteral("pmissue"));
        db.select(QStringLiteral("SELECT %1, %2, %3 FROM %4")
                          .arg(col(db, t, QStringLiteral("pmissid")), col(db, t, QStringLiteral("issuedate")),
                               col(db, t, QStringLiteral("codedesc")), db.quoted(t.name))
                      + openRows(db, t, QStringLiteral("pmclose")) + orderClause(db, t, QString()),
                  {}, [&](const Database::Row &r) {
                      lines << openLine(u"Issued PM ", r);
                  });
    }
    return lines;
}

void writeNoticeFile(const QString &path, const QStringList &lines)
{
    QByteArray bytes("\xFF\xFE", 2);
    qsizetype size = 2;
    for (const QString &l : lines)
        size += (l.size() + 2) * 2;
    bytes.reserve(size);
    const QString crlf = QStringLiteral("\r\n");
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        // A QString holds UTF-16 in the machine's order: on a little-endian machine its bytes are the file's.
        for (const QString &l : {lines.join(crlf), lines.isEmpty() ? QString() : crlf})
            bytes.append(reinterpret_cast<const char *>(l.utf16()), l.size() * 2);
    } else {
        QStringEncoder encode(QStringConverter::Utf16LE);
        for (const QString &l : lines) {
            bytes += encode(l);
            bytes += encode(crlf);
        }
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw TamselError(QStringLiteral("The notice file %1 could not be written: %2").arg(path, f.errorString()));
}

QStringList readNoticeFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    QString all;
    if (QSysInfo::ByteOrder == QSysInfo::LittleEndian && bytes.startsWith("\xFF\xFE")) {
        all = QString(reinterpret_cast<const QChar *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    } else {
        QStringDecoder decode(QStringConverter::Utf16LE, QStringConverter::Flag::Default);
        all = decode(bytes);   // the byte-order mark is dropped
    }
    // Lines end with CR LF; a last line without one still counts.
    QStringList lines;
    const QStringView view(all);
    qsizetype start = 0;
    qsizetype from = 0;
    while (start < view.size()) {
        qsizetype end = view.indexOf(u'\n', from);
        if (end >= 0 && (end == start || view[end - 1] != u'\r')) {   // a lone line feed belongs to the line
            from = end + 1;
            continue;
        }
        if (end < 0) {
            lines << view.mid(start).toString();
            break;
        }
        lines << view.mid(start, end - 1 - start).toString();
        start = from = end + 1;
    }
    return lines;
}

QStringList buildNoticeBoard(Database &db, const QString &path)
{
    writeNoticeFile(path, noticeBoardLines(db));
    return readNoticeFile(path);
}

} // namespace tamsel
