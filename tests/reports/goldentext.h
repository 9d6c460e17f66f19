#pragma once
// Golden report texts for the report tests: tests/reports/golden/NAME, read as UTF-8, and
// rewritten from the current output when TAMSEL_UPDATE_GOLDEN=1 (check the diff).

#include <QFile>
#include <QString>
#include <QStringList>

namespace tamsel::test {

inline QString goldenPath(const QString &name) { return QStringLiteral(TAMSEL_TEST_DATA "/reports/golden/") + name; }

inline QString golden(const QString &name)
{
    QFile f(goldenPath(name));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing golden file %1>").arg(goldenPath(name));
    return QString::fromUtf8(f.readAll());
}

inline void updateGolden(const QString &name, const QString &text)
{
    if (qEnvironmentVariableIsEmpty("TAMSEL_UPDATE_GOLDEN"))
        return;
    QFile f(goldenPath(name));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(text.toUtf8());
}

// The body lines of a report's text (blanks between words simplified): those between the
// ruled header and the record counters.
inline QStringList bodyLines(const QString &text)
{
    QStringList out;
    int rules = 0;   // the header lies between two ruled lines
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("Records Processed")))
            break;
        if (rules >= 2 && !line.trimmed().isEmpty())
            out << line.simplified();
        if (line.startsWith(QLatin1String("-----")))
            ++rules;
    }
    return out;
}

} // namespace tamsel::test
