#pragma once
// What the administration screens (employees, company, daily log, incidents) share: the
// fixed window, the title across the top, centring on first show, "&Close" posting the
// row in hand, picture loading and mouse-over texts for the information bar.

#include <QString>
#include <Qt>

class QDialog;
class QLabel;
class QWidget;

namespace tamsel {

class TableCursor;

// A fixed-size window with the system menu and the minimize button only.
Qt::WindowFlags fixedScreenFlags();
// The screen's title across the top.
QLabel *makeScreenTitle(const QString &text, QWidget *parent);
// Puts a window in the middle of its screen's working area.
void centreOnScreen(QWidget *window);

// Writes what is typed in the controls bound to the cursor and posts it if a row is being
// edited or inserted; false (after the error box) when refused, the edit kept.
bool postIfEditing(TableCursor *cursor);

// Asks for a picture file (no file-type filter, starting in `folder`) and stores it in the
// image field of the row in hand with the edits typed on it.  False when cancelled or
// refused (the message has been shown).
bool choosePicture(TableCursor *cursor, const QString &field, const QString &folder = QString());

// Shows `text` in the window's information bar while the mouse moves onto `control`.
void setHoverHelp(QWidget *control, QLabel *infoBar, const QString &text);

} // namespace tamsel
