/*
 * Shows a cursor's record number and record count in a label. The text is refilled from a
 * printf-like format whenever the cursor moves, changes state or posts. setDataSource ties the
 * label to one cursor at a time. position and setPosition read and move the cursor, and fill does
 * the formatting without touching it.
 */
#include "admin/RecNoLbl.h"

namespace tamsel {

const QString TRecNoLabel::DefaultFormat = QStringLiteral("Record %d of %d Total Records");

TRecNoLabel::TRecNoLabel(QWidget *parent) : QLabel(parent), m_format(DefaultFormat)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setText(fill(m_format, 0, 0));
}

TRecNoLabel *TRecNoLabel::framed(TableCursor *cursor, QWidget *parent, const QString &name)
{
    auto *label = new TRecNoLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setFixedSize(230, 24);
    label->setFrameShape(QFrame::StyledPanel);
    label->setDataSource(cursor);
    return label;
}

void TRecNoLabel::setDataSource(TableCursor *cursor)
{
    // The old cursor's signals are cut first, so the label never follows two tables.
    if (m_cursor)
        disconnect(m_cursor, nullptr, this, nullptr);
    m_cursor = cursor;
    if (cursor) {
        connect(cursor, &TableCursor::scrolled, this, &TRecNoLabel::refreshText);
        connect(cursor, &TableCursor::stateChanged, this, &TRecNoLabel::refreshText);
        connect(cursor, &TableCursor::posted, this, &TRecNoLabel::refreshText);
        // Because the connection is queued, the refresh runs after the cursor is gone and the
        // QPointer is null, so the label falls back to zeros.
        connect(cursor, &QObject::destroyed, this, &TRecNoLabel::refreshText, Qt::QueuedConnection);
    }
    refreshText();
}

int TRecNoLabel::position() const
{
    if (!m_cursor || !m_cursor->isOpen())
        return -1;
    // A row being inserted has no place in the table yet.
    if (m_cursor->state() == TableCursor::State::Insert)
        return -1;
    try {
        return int(m_cursor->recNo());
    } catch (const DbError &) {
        return -1;
    }
}

void TRecNoLabel::setPosition(int recNo)
{
    if (!m_cursor || !m_cursor->isOpen() || recNo < 1)
        return;
    // Controls are held back while the cursor jumps to the first row and steps on, and are
    // re-enabled even when a step throws; recNo 5 is first() then moveBy(4).
    m_cursor->disableControls();
    try {
        m_cursor->first();
        m_cursor->moveBy(recNo - 1);
    } catch (const DbError &) {
    }
    m_cursor->enableControls();
    refreshText();
}

void TRecNoLabel::setFormatStr(const QString &format)
{
    m_format = format.trimmed().isEmpty() ? DefaultFormat : format;
    refreshText();
}

QString TRecNoLabel::fill(const QString &format, qint64 recNo, qint64 count)
{
    // The numbers go into the first two %d slots in turn; no other directive is read.
    QString out;
    int slot = 0;
    for (int i = 0; i < format.size(); ++i) {
        // With "Record %d of %d Total Records", 3 and 17 this gives "Record 3 of 17 Total
        // Records"; a third %d and a lone trailing % are copied as they stand.
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == 'd' && slot < 2) {
                out += QString::number(slot++ == 0 ? recNo : count);
                ++i;
                continue;
            }
            if (format[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

void TRecNoLabel::refreshText()
{
    qint64 recNo = 0, count = 0;
    if (m_cursor && m_cursor->isOpen()) {
        try {
            const qint64 r = position();
            // When there is no position, both numbers stay zero, and a failed count also resets
            // both to zero.
            if (r != -1) {
                recNo = r;
                count = m_cursor->recordCount();
            }
        } catch (const DbError &) {
            recNo = count = 0;
        }
    }
    setText(fill(m_format, recNo, count));
}

} // namespace tamsel
