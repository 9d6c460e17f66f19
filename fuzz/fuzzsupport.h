#pragma once
// What every fuzz target shares: one QCoreApplication for the whole run (created on the first
// input, since Qt's plugins and paths need one), the input as text, and a check that stops
// the run with a message the fuzzer keeps beside the input.

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace tamsel::fuzz {

inline QCoreApplication &app()
{
    static int argc = 1;
    static char name[] = "tamsel-fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *instance = new QCoreApplication(argc, argv);
    return *instance;
}

// The bytes as text the way a file read with a UTF-8 codec gives them.
inline QString text(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A broken promise of the code under test: printed and turned into a crash.
#define FUZZ_CHECK(cond, what)                                                              \
    do {                                                                                    \
        if (!(cond)) {                                                                      \
            std::fprintf(stderr, "check failed: %s (%s)\n", #cond, qPrintable(what));       \
            std::abort();                                                                   \
        }                                                                                   \
    } while (0)

} // namespace tamsel::fuzz
