#pragma once
// TRecNoLabel: the label beside a navigator that shows where the table's cursor stands,
// "Record 3 of 17 Total Records".  It follows every move, change of state, insert and
// delete of its table; it changes nothing but the position, through setPosition().

#include "data/tablecursor.h"
#include <QLabel>
#include <QPointer>

namespace tamsel {

class TRecNoLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(int Position READ position WRITE setPosition)
    Q_PROPERTY(QString FormatStr READ formatStr WRITE setFormatStr)
public:
    static const QString DefaultFormat;   // "Record %d of %d Total Records"

    explicit TRecNoLabel(QWidget *parent = nullptr);
    // The label as the data-entry screens show it under their fields: centred in a framed box
    // 230 by 24 pixels, following `cursor`.
    static TRecNoLabel *framed(TableCursor *cursor, QWidget *parent, const QString &name = QStringLiteral("RecNoLabel1"));

    // The data source: the table cursor the label follows (none: "Record 0 of 0 ...").
    void setDataSource(TableCursor *cursor);
    TableCursor *dataSource() const { return m_cursor; }

    // The cursor's record number, -1 when the table is closed or there is none, and while a
    // new row is being inserted (the label then shows "Record 0 of 0 ...", on every screen).
    int position() const;
    // Moves the table to that record number; ignored while the table is closed.
    void setPosition(int recNo);

    // Two whole-number slots (%d): the record number, then the number of records.  An
    // empty or blank format restores the default.
    QString formatStr() const { return m_format; }
    void setFormatStr(const QString &format);

    // The format with the two numbers put in ("%%" stands for a percent sign).
    static QString fill(const QString &format, qint64 recNo, qint64 count);

    void refreshText();

private:
    QPointer<TableCursor> m_cursor;
    QString m_format;
};

} // namespace tamsel
