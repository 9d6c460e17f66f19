#pragma once
// The skins: Qt style sheets kept one a file in a skins folder, "<name>.qss", named by the
// file's base name ("Classic Blue.qss" is the skin "Classic Blue").  Listing and reading
// them needs no window; the skin engine (skinengine_ui.h) applies one program-wide.

#include <QString>
#include <QStringList>
#include <optional>

namespace tamsel {

// The names of the skins in folder, sorted (letters compared without regard to case);
// empty when the folder is missing or holds none.
QStringList skinNamesIn(const QString &folder);
// The file that holds the skin name in folder (whether or not it exists).
QString skinFilePath(const QString &folder, const QString &name);
// The style sheet of the skin name (trimmed) in folder, or nothing when the folder holds no
// such skin or its file cannot be read.  A name with a folder separator is no skin name.
std::optional<QString> readSkin(const QString &folder, const QString &name);

} // namespace tamsel
