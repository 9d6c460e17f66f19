#pragma once
// Pictures kept in the database (an employee's photograph, the company logo): a picture
// file's bytes are copied into an image field unchanged.

#include <QString>

namespace tamsel {

class TableCursor;

// Copies the picture file at `path` into `field` of the row in hand and posts the row
// (edits typed on the row are posted with it; a table with no row gets a new one).  A file
// that cannot be read or is not a picture is refused before the row is touched (TamselError
// naming the file); a refused post cancels the edit (the former picture stays) and raises
// the cursor's error.
void loadPictureFile(TableCursor &cursor, const QString &field, const QString &path);

} // namespace tamsel
