#include "app/noticeboard.h"
#include "app/helpers.h"
#include "app/session.h"
#include "data/database.h"
#include "data/schema.h"
#include "equipment/pmissue.h"
#include "stores/purchasing.h"

#include "app/filesafety.h"
#include <QFile>
#include <QTemporaryFile>
#include <QSysInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QStringEncoder>
#include <filesystem>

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

// ORDER BY for walking a table on a named index (empty: stored order), as a cursor does.
QString orderClause(const Database &db, const TableDef &t, const QString &indexName)
{
    return db.indexOrderSql(t, indexName);
}

// Open rows only: the flag is not set (no value counts as not set).
QString openRows(const Database &db, const TableDef &t, const QString &flag)
{
    const QString c = col(db, t, flag);
    return QStringLiteral(" WHERE (%1 IS NULL OR %1 = 0)").arg(c);
}


// "<what> <number>--<date>--<text>-- Not completed or Closed." from a row of number, stored
// date and text, built in the walk's one scratch buffer.
void openLine(QString &line, QStringView what, const Database::Row &r)
{
    line.resize(0);   // keeps its room
    line.append(what);
    r.appendText(line, 0, true);
    line.append(u"--");
    AppendDateTextFromIso(line, r.text(1).trimmed());
    line.append(u"--");
    r.appendText(line, 2, true);
    line.append(u"-- Not completed or Closed.");
}

// The board's lines, one after the other, each handed over as a view of one buffer that the
// next line overwrites: the board may hold many thousands of lines, and a consumer that
// writes them to the notice file keeps none of them.
void walkNoticeBoard(Database &db, const std::function<void(QStringView)> &take)
{
    QString line;
    line.reserve(256);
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
                          line.resize(0);
                          line.append(u"Alarm  ");
                          AppendDateTextFromIso(line, stored);
                          line.append(u"--");
                          r.appendText(line, 1, true);
                          line.append(u" Is ready or is past due Date.");
                          take(line);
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
                openLine(line, u"Work Order ", r);
                take(line);
            });
    }
    {
        const TableDef &t = tableDef(QStringLiteral("pmissue"));
        db.select(QStringLiteral("SELECT %1, %2, %3 FROM %4")
                          .arg(col(db, t, QStringLiteral("pmissid")), col(db, t, QStringLiteral("issuedate")),
                               col(db, t, QStringLiteral("codedesc")), db.quoted(t.name))
                      + openRows(db, t, QStringLiteral("pmclose")) + orderClause(db, t, QString()),
                  {}, [&](const Database::Row &r) {
                      openLine(line, u"Issued PM ", r);
                      take(line);
                  });
    }
    // The issued PMs still open after the day they fell due, the longest overdue first.
    for (const OverduePm &pm : overduePms(db, now().date())) {
        line = QStringLiteral("Overdue PM %1--%2--%3--%4-- %5 late.")
                   .arg(pm.id)
                   .arg(DateTextFromDate(pm.dueDay), pm.codeDesc, pm.pmName,
                        pm.daysLate == 1 ? QStringLiteral("1 day") : QStringLiteral("%1 days").arg(pm.daysLate));
        take(line);
    }
    // The PMs counted on a meter that are expected to fall due within a week.
    const QDateTime boardTime = now();
    for (const MeterPmOutlook &o : meterPmOutlooks(db, boardTime))
        if (o.expected.isValid() && o.expected <= boardTime.date().addDays(7)) {
            line = QStringLiteral("Meter PM %1--%2--%3--%4-- %5.")
                       .arg(o.pmId)
                       .arg(DateTextFromDate(o.expected), o.equipCode, o.pmName, meterOutlookText(o));
            take(line);
        }
    // The stores items below their reorder point (on hand + on order under the minimum), counted.
    if (const qint64 n = itemsBelowReorderPoint(db); n > 0) {
        line = QStringLiteral("Items To Reorder: %1 stores %2 below the reorder point.")
                   .arg(n)
                   .arg(n == 1 ? QStringLiteral("item is") : QStringLiteral("items are"));
        take(line);
    }
}

// Writes the notice file line by line through one small buffer (UTF-16 little-endian with
// a byte-order mark, CR LF after each line), so no copy of the whole file is ever made.
// The lines go to a new file beside it that replaces the old one only when commit()
// succeeds.  The file is made again at every start, so it is not forced to the disk first.
class NoticeWriter {
public:
    explicit NoticeWriter(const QString &path) : m_path(path), m_file(path + QStringLiteral(".XXXXXX"))
    {
        if (!m_file.open())
            fail(m_file.errorString());
        m_bytes.reserve(Chunk + 1024);
        m_bytes.append("\xFF\xFE", 2);
    }
    void add(QStringView line)
    {
        if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
            // A QString holds UTF-16 in the machine's order: on a little-endian machine its bytes are the file's.
            m_bytes.append(reinterpret_cast<const char *>(line.utf16()), line.size() * 2);
            m_bytes.append("\r\0\n\0", 4);
        } else {
            m_bytes += m_encode(line);
            m_bytes += m_encode(u"\r\n");
        }
        if (m_bytes.size() >= Chunk)
            flush();
    }
    void commit()
    {
        flush();
        m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                              | QFileDevice::ReadOther);
        m_file.close();
        if (m_file.error() != QFileDevice::NoError)
            fail(m_file.errorString());
        std::error_code error;
        std::filesystem::rename(QFile::encodeName(m_file.fileName()).toStdString(),
                                QFile::encodeName(m_path).toStdString(), error);
        if (error)
            fail(QString::fromStdString(error.message()));
        m_file.setAutoRemove(false);
    }

private:
    static constexpr qsizetype Chunk = 1 << 16;
    [[noreturn]] void fail(const QString &why)
    {
        throw TamselError(QStringLiteral("The notice file %1 could not be written: %2").arg(m_path, why));
    }
    void flush()
    {
        if (m_file.write(m_bytes) != m_bytes.size())
            fail(m_file.errorString());
        m_bytes.resize(0);
    }
    QString m_path;
    QTemporaryFile m_file;
    QByteArray m_bytes;
    QStringEncoder m_encode{QStringConverter::Utf16LE};
};

} // namespace

QStringList noticeBoardLines(Database &db)
{
    QStringList lines;
    walkNoticeBoard(db, [&](QStringView line) { lines << line.toString(); });
    return lines;
}

void writeNoticeFile(const QString &path, const QStringList &lines)
{
    NoticeWriter file(path);
    for (const QString &l : lines)
        file.add(l);
    file.commit();
}

QStringList readNoticeFile(const QString &path)
{
    NoticeLines file;
    file.load(path);
    return file.lines();
}

NoticeLines::~NoticeLines() { clear(); }

void NoticeLines::clear()
{
    m_lines.clear();
    m_view = QStringView();
    m_text.clear();
    if (m_map)
        m_file.unmap(m_map);
    m_map = nullptr;
    m_file.close();
}

void NoticeLines::load(const QString &path)
{
    beginResetModel();
    clear();
    m_file.setFileName(path);
    // A notice file that is (a link to) the database in use is never opened: it shows empty.
    if (guardedfiles::match(path).isEmpty() && m_file.open(QIODevice::ReadOnly)) {
        const qint64 size = m_file.size();
        const bool littleEndianText =
            QSysInfo::ByteOrder == QSysInfo::LittleEndian && m_file.peek(2) == QByteArrayView("\xFF\xFE", 2);
        if (littleEndianText && size > 2)
            m_map = m_file.map(0, size);
        if (m_map) {
            // The file's bytes after the byte-order mark are the text, as this machine holds it.
            m_view = QStringView(reinterpret_cast<const QChar *>(m_map + 2), (size - 2) / 2);
        } else {
            QStringDecoder decode(QStringConverter::Utf16LE, QStringConverter::Flag::Default);
            m_text = decode(m_file.readAll());   // the byte-order mark is dropped
            m_view = m_text;
            m_file.close();
        }
    }
    split();
    endResetModel();
}

void NoticeLines::setLines(const QStringList &lines)
{
    beginResetModel();
    clear();
    m_text = lines.join(QStringLiteral("\r\n"));
    if (!lines.isEmpty())
        m_text += QStringLiteral("\r\n");
    m_view = m_text;
    split();
    endResetModel();
}

// Each line ends with CR LF; a lone line feed belongs to its line; a last line without an
// ending still counts.
void NoticeLines::split()
{
    m_lines.clear();
    const QStringView view = m_view;
    m_lines.reserve(view.size() / 64);
    qsizetype start = 0;
    qsizetype from = 0;
    while (start < view.size()) {
        const qsizetype end = view.indexOf(u'\n', from);
        if (end >= 0 && (end == start || view[end - 1] != u'\r')) {
            from = end + 1;
            continue;
        }
        if (end < 0) {
            m_lines.append({start, view.size() - start});
            break;
        }
        m_lines.append({start, end - 1 - start});
        start = from = end + 1;
    }
}

int NoticeLines::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_lines.size()); }

QVariant NoticeLines::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return line(index.row());
}

QString NoticeLines::line(int row) const
{
    const Span &s = m_lines.at(row);
    return m_view.sliced(s.start, s.size).toString();
}

QStringList NoticeLines::lines() const
{
    QStringList out;
    out.reserve(m_lines.size());
    for (int i = 0; i < m_lines.size(); ++i)
        out << line(i);
    return out;
}

void writeNoticeBoard(Database &db, const QString &path)
{
    NoticeWriter file(path);
    walkNoticeBoard(db, [&](QStringView line) { file.add(line); });
    file.commit();
}

QStringList buildNoticeBoard(Database &db, const QString &path)
{
    writeNoticeBoard(db, path);
    return readNoticeFile(path);
}

} // namespace tamsel
