/*
 * Finds the first command-line argument whose bytes do not survive a decode-then-encode round trip
 * through the file-name encoding, and words the refusal printed for it.
 */
#include "app/arguments.h"
#include <QFile>

namespace tamsel {

QString undecodableArgument(int argc, const char *const *argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray raw(argv[i]);
        // Only a byte-exact round trip counts as text; argv[0], the program itself, is never
        // checked.
        if (QFile::encodeName(QFile::decodeName(raw)) == raw)
            continue;
        QString shown;
        // Printable ASCII is kept as it is and every other byte becomes \x with two hex digits, so
        // a byte 0xE9 shows as \xe9.
        for (const char c : raw) {
            const auto b = uchar(c);
            if (b >= 0x20 && b < 0x7F)
                shown += QChar(b);
            else
                shown += QStringLiteral("\\x%1").arg(b, 2, 16, QLatin1Char('0'));
        }
        return shown;
    }
    return QString();
}

QString undecodableArgumentText(const QString &program, const QString &shown)
{
    return QStringLiteral("%1: \"%2\" holds bytes that are not UTF-8 text: file names are read and written in "
                          "UTF-8, so this name would reach another file. Rename the file or choose another name.")
        .arg(program, shown);
}

} // namespace tamsel
