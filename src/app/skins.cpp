/*
 * Lists and reads skin style sheets in a folder. skinNamesIn scans for readable .qss files, and
 * readSkin reads a file only for a name that this listing returned.
 */
#include "app/skins.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace tamsel {

namespace {
const QString kSuffix = QStringLiteral(".qss");

QString folderWithSeparator(const QString &folder)
{
    QString f = QDir::fromNativeSeparators(folder);
    // An empty folder stays empty, so skinFilePath then yields a bare file name.
    if (!f.isEmpty() && !f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f;
}
} // namespace

QStringList skinNamesIn(const QString &folder)
{
    if (folder.isEmpty())
        return {};
    const QDir dir(folder);
    if (!dir.exists())
        return {};
    QStringList names;
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("*") + kSuffix}, QDir::Files | QDir::Readable);
    for (const QFileInfo &fi : files) {
        // Stripping the suffix leaves the skin name; a blank or all-space base name is left out.
        const QString name = fi.fileName().chopped(kSuffix.size());
        if (!name.trimmed().isEmpty())
            names << name;
    }
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        // Orders without regard to case first, then breaks ties case-sensitively, so the order is
        // total; for example, Blue sorts before blue and both before Classic.
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

QString skinFilePath(const QString &folder, const QString &name)
{
    return folderWithSeparator(folder) + name + kSuffix;
}

std::optional<QString> readSkin(const QString &folder, const QString &name)
{
    const QString n = name.trimmed();
    if (folder.isEmpty() || n.isEmpty() || n.contains(QLatin1Char('/')) || n.contains(QLatin1Char('\\')))
        return std::nullopt;
    if (!skinNamesIn(folder).contains(n))
        return std::nullopt;
    QFile f(skinFilePath(folder, n));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(f.readAll());
}

} // namespace tamsel
