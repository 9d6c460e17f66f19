#pragma once
// Free text kept in a memo is held to a fixed width when the user leaves the memo: the
// daily log at 90 columns, incident descriptions at 135.

#include <QString>

namespace tamsel {

class TableCursor;

constexpr int DailyLogWrapColumns = 90;
constexpr int IncidentWrapColumns = 135;

// Word-wraps text at `width` columns.  A line longer than that is broken after the last
// blank, hyphen or tab that keeps it within the width; a word with no such character
// within the width runs on to the first one after it.  Existing line breaks stay, and
// wrapped text comes back unchanged.  Every line break comes back as CR LF, the way memos
// keep their lines.
QString wrapText(const QString &text, int width);

// Re-wraps a memo field of the row in hand and posts the row: what leaving the memo does,
// also when nothing was changed.  A table with no row (and none being inserted) is left
// alone.  A refused post raises the cursor's error with the edit kept for retry or cancel.
void rewrapMemo(TableCursor &cursor, const QString &field, int width);

} // namespace tamsel
