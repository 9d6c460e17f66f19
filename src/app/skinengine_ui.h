#pragma once
// The skin engine: one skin at a time, applied to the whole program as the application's
// style sheet, so every screen, open or still to open, takes it at once.  A name the folder
// does not hold leaves the platform's own look; the program goes on.
//
// Skins style the controls only: the report pages are drawn by the page engine and the
// values the controls show keep their text and font.

#include <QString>
#include <QStringList>

namespace tamsel {

class SkinEngine {
public:
    // The folder searched for skins (app/skins.h).
    void setFolder(const QString &folder) { m_folder = folder; }
    QString folder() const { return m_folder; }
    // The skins in the folder, sorted.
    QStringList names() const;
    // Applies the skin name (trimmed): true when the folder holds it; otherwise the platform's
    // look is put back and false comes back.  The name is kept either way.
    bool apply(const QString &name);
    QString current() const { return m_current; }

private:
    QString m_folder;
    QString m_current;
};

// The program's one engine.
SkinEngine &skinEngine();

// At start: the engine searches the skins folder of the paths in use and applies the skin
// the settings file names ([STARTUP] SKIN).
void applyStartupSkin();

} // namespace tamsel
