/*
 * Shows a picture field on a QLabel. Each dataChanged of the field link decodes the field's bytes
 * into m_image, and showScaled turns that image into a pixmap fitted to the current frame. A
 * resize or the stretch switch rescales the kept image without reading the field again.
 * loadPicture, also run by a double click, writes a chosen file into the field through the link
 * and then shows it.
 */
#include "widgets/dbimage.h"
#include "app/dialogs.h"
#include <QPixmap>

namespace tamsel {

DbImage::DbImage(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    setMinimumSize(64, 64);
    setFocusPolicy(Qt::StrongFocus);
    connect(&m_link, &FieldLink::dataChanged, this, &DbImage::showField);
}

DbImage::DbImage(TableCursor *cursor, const QString &fieldName, QWidget *parent) : DbImage(parent)
{
    bind(cursor, fieldName);
}

bool DbImage::loadPicture(const QString &folder)
{
    if (m_link.isReadOnly())
        return false;
    const QString path = dialogs().openFile("Load a picture", folder,
                                            "Pictures (*.png *.jpg *.jpeg *.bmp *.gif);;All files (*)");
    if (path.isEmpty())
        return false;
    // When the link refuses the write, false is returned and the picture shown stays as it was.
    if (!m_link.writeWith([&](Field f) { f.loadFromFile(path); }))
        return false;
    showField();
    return true;
}

void DbImage::showField()
{
    const QByteArray bytes = m_link.bytes();
    // Empty bytes give a null image without a decode. Bytes that do not decode also give a null
    // image, which showScaled shows as the text "(Picture)".
    m_image = bytes.isEmpty() ? QImage() : QImage::fromData(bytes);
    showScaled();
}

void DbImage::setStretched(bool on)
{
    m_stretched = on;
    showScaled();
}

void DbImage::showScaled()
{
    if (m_image.isNull()) {
        setPixmap(QPixmap());
        setText(m_link.bytes().isEmpty() ? QString() : QStringLiteral("(Picture)"));
        return;
    }
    // Scaled each time from the kept decoded image, so repeated resizes never scale an already
    // scaled copy.
    setPixmap(QPixmap::fromImage(m_image.scaled(contentsRect().size(),
                                                       m_stretched ? Qt::IgnoreAspectRatio : Qt::KeepAspectRatio,
                                                       Qt::SmoothTransformation)));
}

void DbImage::mouseDoubleClickEvent(QMouseEvent *e)
{
    QLabel::mouseDoubleClickEvent(e);
    loadPicture();
}

void DbImage::resizeEvent(QResizeEvent *e)
{
    QLabel::resizeEvent(e);
    showScaled();
}

} // namespace tamsel
