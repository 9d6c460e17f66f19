#pragma once
// What the administration screens (employees, company, daily log, incidents) share beside
// what every entry screen does (EntryScreen): picture loading and mouse-over texts for the
// information bar.

#include <QString>
#include <Qt>

class QLabel;
class QWidget;

namespace tamsel {

class TableCursor;

// Asks for a picture file (no file-type filter, starting in `folder`) and stores it in the
// image field of the row in hand with the edits typed on it.  False when cancelled or
// refused (the message has been shown).
bool choosePicture(TableCursor *cursor, const QString &field, const QString &folder = QString());

// Shows `text` in the window's information bar while the mouse moves onto `control`.
void setHoverHelp(QWidget *control, QLabel *infoBar, const QString &text);

} // namespace tamsel
