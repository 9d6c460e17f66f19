#pragma once
// The program's pictures, drawn in code so that nothing has to be shipped beside it:
// the glyphs of the main screen's picture buttons, the splash picture, the banner and the
// maker's logo.

#include <QPixmap>
#include <QString>

namespace tamsel {

enum class Glyph {
    Gear, Tree, Bell, Book, List, Calendar, CalendarCheck, Wrench, Request,
    Checklist, Building, Notebook, Person, Warning, Truck, Boxes, Arrows, Chart,
    Key, Door, Cross
};

// A square glyph on a rounded tile of the given colour.
QPixmap glyphPixmap(Glyph glyph, const QColor &tile, int size = 48);
// The splash window's picture: a machine gear with a wrench.
QPixmap splashPicture(int width, int height);
// The maker's logo: a blue gear holding the letter B.
QPixmap makerLogo(int size);
// The program's icon: the splash picture on a blue tile.
QPixmap programIcon(int size);
// A picture for the login screen: the splash picture on a shaded background of sky.
QPixmap scenePicture(int width, int height, const QColor &sky);

} // namespace tamsel
