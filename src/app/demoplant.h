#pragma once
// A small demo plant that a new user can explore: a few machines with parts lists, master
// PMs, alarms, work orders with parts and labour, issued PMs, employees with rights, the
// code lists, stores items, suppliers, a daily log, incidents and work requests.

#include "data/database.h"
#include <QDate>

namespace tamsel {

struct DemoLogin {
    const char *user;
    const char *password;
    const char *name;
    const char *role;
};
// The demo employees' log-ins (also listed in the README).
const std::vector<DemoLogin> &demoLogins();

// Fills an empty database in one write (a failure part way keeps nothing); dates are placed
// around `today` so that some alarms are due.
void fillDemoPlant(Database &db, const QDate &today);

} // namespace tamsel
