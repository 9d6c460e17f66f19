#pragma once
// Storing a picture chosen by the user into a row: the row is put into edit (or stays in
// insert), the file's bytes are copied into the picture field unchanged, whatever the
// picture format, and the row is posted.  When any step fails the edit is cancelled (the
// row keeps its former picture) and the error reaches the user.  A file that is no picture
// this program can show, or that cannot be read, is refused (TamselError naming the file)
// before the row is touched.  Edits typed on the row are posted with the picture; a table
// with no row gets a new one.

#include <QString>

namespace tamsel {

class TableCursor;

// Raises TamselError or DbError with a message the user can act on.
void storePicture(TableCursor &cursor, const QString &field, const QString &path);

} // namespace tamsel
