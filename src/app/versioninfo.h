#pragma once
// The program's version information, compiled in when it is built (the version from the
// project, the rest fixed here), and the listing the maker's about screen shows.

#include <QString>
#include <QStringList>
#include <vector>

namespace tamsel {

struct VersionEntry {
    QString key;     // CompanyName, FileDescription, ...
    QString value;
};

// The keys a listing looks for, in its order: CompanyName, FileDescription, FileVersion,
// InternalName, LegalCopyright, LegalTradeMarks, OriginalFileName, ProductName,
// ProductVersion, Comments.
const QStringList &versionInfoKeys();
// The program's own entries.
const std::vector<VersionEntry> &programVersionInfo();
// The size of the information in bytes: each key and value in UTF-8 with a terminating
// zero; 0 for none.
int versionInfoSize(const std::vector<VersionEntry> &info);
// The value of key, or an empty text when info holds none.
QString versionValue(const std::vector<VersionEntry> &info, const QString &key);
// The lines one showing appends: "No version information found" when there is none;
// otherwise "VersionInfoSize = " + the size, then the value of each key found, in the
// keys' order.
QStringList versionListing(const std::vector<VersionEntry> &info);

} // namespace tamsel
