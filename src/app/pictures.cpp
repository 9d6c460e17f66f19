#include "app/pictures.h"
#include "data/tablecursor.h"
#include <QDir>
#include <QFile>
#include <QImageReader>

namespace tamsel {

void storePicture(TableCursor &cursor, const QString &field, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))   // shared: other programs may keep it open
        throw CursorError(QStringLiteral("The picture \"%1\" cannot be read: %2")
                              .arg(QDir::toNativeSeparators(path), file.errorString()));
    const QByteArray bytes = file.readAll();
    {
        QImageReader probe(path);
        if (bytes.isEmpty() || !probe.canRead())
            throw CursorError(QStringLiteral("The file \"%1\" is not a picture (PNG, JPEG, BMP, GIF ...), so it was "
                                             "not stored.")
                                  .arg(QDir::toNativeSeparators(path)));
    }
    const bool inserting = cursor.state() == TableCursor::State::Insert;
    const QVariant before = inserting ? cursor.field(field).value() : QVariant();
    try {
        if (!inserting)
            cursor.edit();
        cursor.field(field).setValue(bytes);
        cursor.post();
    } catch (...) {
        // A new row keeps what was typed, without the picture; an edited row is cancelled.
        if (inserting && cursor.state() == TableCursor::State::Insert)
            cursor.field(field).setValue(before);
        else if (!inserting)
            cursor.cancel();
        throw;
    }
}

} // namespace tamsel
