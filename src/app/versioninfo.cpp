/*
 * Builds the program's fixed version entries and the listing drawn from them. The keys and the
 * entries are each built once, on first call, as function-local statics and handed out by
 * reference. versionListing sizes the entries with versionInfoSize, then walks the keys in their
 * fixed order and takes the first entry that matches each one.
 */
#include "app/versioninfo.h"
#include "app/helpers.h"

namespace tamsel {

const QStringList &versionInfoKeys()
{
    // This order is the listing's order; an entry whose key is not here still counts in the size
    // but is never listed.
    static const QStringList keys{
        QStringLiteral("CompanyName"),     QStringLiteral("FileDescription"), QStringLiteral("FileVersion"),
        QStringLiteral("InternalName"),    QStringLiteral("LegalCopyright"),  QStringLiteral("LegalTradeMarks"),
        QStringLiteral("OriginalFileName"), QStringLiteral("ProductName"),    QStringLiteral("ProductVersion"),
        QStringLiteral("Comments")};
    return keys;
}

const std::vector<VersionEntry> &programVersionInfo()
{
    // FileVersionText() is read only when this is first built, and three entries share its text.
    static const std::vector<VersionEntry> info{
        {QStringLiteral("CompanyName"), QStringLiteral("Brankel Software")},
        {QStringLiteral("FileDescription"), QStringLiteral("Tamsel - A Computerized Maintenance Management System")},
        {QStringLiteral("FileVersion"), FileVersionText()},
        {QStringLiteral("InternalName"), QStringLiteral("tamsel")},
        {QStringLiteral("LegalCopyright"), QStringLiteral("Copyright (C) 2013-2026 Brankel Software")},
        {QStringLiteral("LegalTradeMarks"), QStringLiteral("TAMSEL-CMMS-%1-FREE").arg(FileVersionText())},
        {QStringLiteral("OriginalFileName"), QStringLiteral("tamsel")},
        {QStringLiteral("ProductName"), QStringLiteral("Tamsel")},
        {QStringLiteral("ProductVersion"), FileVersionText()},
        {QStringLiteral("Comments"), QStringLiteral("A CMMS for the rest of us.")},
    };
    return info;
}

int versionInfoSize(const std::vector<VersionEntry> &info)
{
    qsizetype size = 0;
    for (const VersionEntry &e : info)
        size += e.key.toUtf8().size() + 1 + e.value.toUtf8().size() + 1;
    return int(size);
}

QString versionValue(const std::vector<VersionEntry> &info, const QString &key)
{
    // The first entry with the key wins; any later duplicate is never returned.
    for (const VersionEntry &e : info)
        if (e.key == key)
            return e.value;
    return QString();
}

QStringList versionListing(const std::vector<VersionEntry> &info)
{
    const int size = versionInfoSize(info);
    // Every entry adds at least 2 bytes, so the size is 0 only when info is empty.
    if (size == 0)
        return {QStringLiteral("No version information found")};
    QStringList lines{QStringLiteral("VersionInfoSize = %1").arg(size)};
    for (const QString &key : versionInfoKeys()) {
        for (const VersionEntry &e : info)
            if (e.key == key) {
                lines << e.value;
                // The break keeps one value per key; a key with no entry adds no line, so a
                // listing can hold fewer than ten values.
                break;
            }
    }
    return lines;
}

} // namespace tamsel
