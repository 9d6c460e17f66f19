#pragma once
// A fresh database, a settings file in its folder, scripted dialogs and a fixed clock
// (Sunday 2 June 2013, 07:05:09) for the shell's tests.
#include <gtest/gtest.h>
#include "testsupport.h"
#include "app/dialogs.h"
#include "app/helpers.h"
#include "app/session.h"
#include "app/settings.h"
#include "data/tablecursor.h"

namespace tamsel::test {

class ShellTest : public ::testing::Test {
protected:
    TempDb t;
    ScriptedDialogs dlg;

    void SetUp() override
    {
        resetSession();
        setDialogs(&dlg);
        setClock([] { return QDateTime(QDate(2013, 6, 2), QTime(7, 5, 9)); });
        AppPaths p = resolveAppPaths(StartOptions{});
        p.dataDir = t.dir.path() + "/";
        p.settingsFile = t.file("tamsel.INI");
        p.noticeFile = t.file("Notice.Txt");
        p.equipListFile = t.file("equiplist.txt");
        p.helpFile = t.file("docs/index.html");
        p.databaseFile = t.path;
        setAppPaths(p);
    }
    void TearDown() override
    {
        setClock({});
        setDialogs(nullptr);
        resetSession();
    }

    Database &db() { return *t.db; }

    // The rows of table exception as "date|thing|where".
    QStringList exceptionRows()
    {
        TableCursor c(db(), "exception", "primaryindex");
        c.open();
        QStringList out;
        for (c.first(); !c.eof(); c.next())
            out << c.field("excep_date").asString() + "|" + c.field("excep_thing").asString() + "|"
                       + c.field("excep_where").asString();
        return out;
    }
};

} // namespace tamsel::test
