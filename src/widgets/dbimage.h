#pragma once
// A picture field: shows the stored picture scaled to fit (or stretched to the frame when
// the screen asks for it); a double click (or a screen's
// button calling loadPicture) chooses a picture file and stores its bytes in the field.

#include "widgets/fieldlink.h"
#include <QLabel>

namespace tamsel {

class DbImage : public QLabel {
    Q_OBJECT
public:
    explicit DbImage(QWidget *parent = nullptr);
    DbImage(TableCursor *cursor, const QString &fieldName, QWidget *parent = nullptr);

    void bind(TableCursor *cursor, const QString &fieldName) { m_link.bind(cursor, fieldName); }
    FieldLink &link() { return m_link; }
    void setReadOnly(bool readOnly) { m_link.setReadOnly(readOnly); }
    void setHelpText(const QString &text) { tamsel::setHelpText(this, text); }
    // The picture fills the whole frame, its proportions given up.
    void setStretched(bool on);
    bool stretched() const { return m_stretched; }

    // Asks for a picture file (dialogs().openFile) and stores it; false when cancelled or refused.
    bool loadPicture(const QString &folder = QString());
    // The picture shown (null when the field is empty or holds no readable picture).
    const QImage &image() const { return m_image; }

protected:
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void showField();
    void showScaled();

    FieldLink m_link;
    QImage m_image;
    bool m_stretched = false;
};

} // namespace tamsel
