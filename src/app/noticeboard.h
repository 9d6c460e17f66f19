#pragma once
// The notice board: every open alarm that is due, every work order not yet closed and
// every issued PM not yet closed, one line each; then each issued PM still open after the
// day it fell due, with the days it is late; then each PM counted on a meter that is expected
// to fall due within a week; last, the count of stores items below their reorder point.  The
// lines are written to the notice
// file (UTF-16 little-endian with a byte-order mark, CR LF line ends) and the main
// screen's drop-down shows what it reads back from that file.

#include <QAbstractListModel>
#include <QFile>
#include <QString>
#include <QStringList>

namespace tamsel {

class Database;

// The lines, in four groups: alarms (in the order of alarm's index IndexName), work
// orders (workorder's IndexName), issued PMs (stored order), overdue PMs (the longest overdue
// first).  A flag with no value counts
// as not set.  Leaves today's key in TodayKey and the last alarm's key in ReportFromKey.
QStringList noticeBoardLines(Database &db);

// Replaces the file with the lines; raises TamselError naming the file when it cannot be written.
void writeNoticeFile(const QString &path, const QStringList &lines);
// The lines of a notice file; empty when the file is missing or empty.
QStringList readNoticeFile(const QString &path);

// Writes the lines straight to the file, keeping none of them.
void writeNoticeBoard(Database &db, const QString &path);
// The whole build: the lines, the file, and the lines read back from it.
QStringList buildNoticeBoard(Database &db, const QString &path);

// The lines of a notice file as a list model for the drop-down.  The file is read where it
// lies (mapped into memory, or read in one piece where it cannot be mapped) and each line
// is copied out only when it is shown, so a board of many thousands of lines costs one pass
// over the file, not one string per line.  Another copy of the program replacing the file
// later (it writes a new file under the name) leaves the lines shown here as they were.
class NoticeLines : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    ~NoticeLines() override;
    // The lines of the file (none when it is missing or empty).
    void load(const QString &path);
    void setLines(const QStringList &lines);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QString line(int row) const;
    QStringList lines() const;

private:
    struct Span {
        qsizetype start, size;
    };
    void clear();
    void split();
    QFile m_file;
    uchar *m_map = nullptr;
    QString m_text;           // the text when the file is not mapped
    QStringView m_view;       // the text: the mapped file after its byte-order mark, or m_text
    QList<Span> m_lines;
};

} // namespace tamsel
