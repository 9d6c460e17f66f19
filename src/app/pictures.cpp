#include "app/pictures.h"
#include "app/helpers.h"
#include "app/filesafety.h"
#include "data/tablecursor.h"
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace tamsel {

void storePicture(TableCursor &cursor, const QString &field, const QString &path)
{
    // Refused before the row is touched: the database file itself (reading it by a route of
    // our own would drop this copy's locks), a file that cannot be read or is no picture.
    refuseGuardedFile(path, QStringLiteral("a picture"));
    QFile file(path);   // read shared: other programs may keep it open
    if (!file.open(QIODevice::ReadOnly))
        throw TamselError(QStringLiteral("Cannot read the picture \"%1\": %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    file.close();
    if (bytes.isEmpty() || QImage::fromData(bytes).isNull())
        throw TamselError(QStringLiteral("\"%1\" is not a picture (BMP, JPG, PNG or GIF).  The picture was not changed.")
                              .arg(QFileInfo(path).fileName()));
    if (!cursor.isOpen())
        throw TamselError(QStringLiteral("The table %1 is not open.").arg(cursor.tableName()));

    const bool inserting = cursor.state() == TableCursor::State::Insert;
    const QVariant before = inserting ? cursor.field(field).value() : QVariant();
    if (cursor.state() == TableCursor::State::Browse) {
        if (cursor.isEmpty())
            cursor.insert();   // a table with no row gets its row with the picture
        else
            cursor.edit();
    }
    try {
        cursor.field(field).setValue(bytes);   // the file's bytes unchanged, whatever the format
        cursor.post();
    } catch (...) {
        // A row being added keeps what was typed, without the picture; any other is cancelled
        // (it keeps its former picture).
        if (inserting && cursor.state() == TableCursor::State::Insert)
            cursor.field(field).setValue(before);
        else
            cursor.cancel();
        throw;
    }
}

} // namespace tamsel
