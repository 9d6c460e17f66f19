#pragma once
// A fresh database, scripted dialogs and a window to put controls on.
#include "testsupport.h"
#include "app/dialogs.h"
#include "data/tablecursor.h"
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace tamsel::test {

struct WidgetFixture {
    TempDb t;
    ScriptedDialogs dlg;
    QWidget window;

    WidgetFixture() { setDialogs(&dlg); }
    ~WidgetFixture() { setDialogs(nullptr); }

    // Shows the window and makes it active, so focus changes are real.
    bool activate()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }

    void addRows(const QString &table, const QString &field, const QStringList &values)
    {
        tamsel::test::addRows(*t.db, table, field, values);
    }
};

} // namespace tamsel::test
