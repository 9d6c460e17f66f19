#pragma once
// The command line as the programs receive it, before Qt turns it into text.

#include <QString>

namespace tamsel {

// The first argument (argv[1..]) whose bytes are not text in the file system's encoding
// (UTF-8), shown with its odd bytes as \xNN; empty when every argument is text.  Such a name
// cannot be kept as it is (it would name another file), so the programs refuse it.
QString undecodableArgument(int argc, const char *const *argv);

// The refusal the programs print for it.
QString undecodableArgumentText(const QString &program, const QString &shown);

} // namespace tamsel
