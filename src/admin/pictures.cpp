/*
 * Copies a picture file's bytes into one field of a table row and posts them. The file is read and
 * checked as an image before the cursor is touched. The cursor is then put into edit or insert
 * state and posted. If setting or posting fails, the cursor is cancelled and the error is passed
 * on.
 */
#include "admin/pictures.h"

#include "app/helpers.h"
#include "data/tablecursor.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace tamsel {

void loadPictureFile(TableCursor &cursor, const QString &field, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TamselError(QStringLiteral("Cannot read the picture \"%1\": %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    file.close();
    // An empty file is refused here too, since it cannot decode as an image.
    if (bytes.isEmpty() || QImage::fromData(bytes).isNull())
        throw TamselError(QStringLiteral("\"%1\" is not a picture (BMP, JPG, PNG or GIF).  The picture was not changed.")
                              .arg(QFileInfo(path).fileName()));
    if (!cursor.isOpen())
        throw TamselError(QStringLiteral("The table %1 is not open.").arg(cursor.tableName()));
    // In Browse state an empty table gets a new row and a filled one edits its current row; in
    // Edit or Insert state the row in hand is kept, so its typed edits are posted with the
    // picture.
    if (cursor.state() == TableCursor::State::Browse) {
        if (cursor.isEmpty())
            cursor.insert();
        else
            cursor.edit();
    }
    try {
        cursor.field(field).setValue(bytes);
        cursor.post();
    } catch (...) {
        cursor.cancel();
        throw;
    }
}

} // namespace tamsel
