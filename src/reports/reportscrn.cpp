#include "reports/reportscrn.h"

#include "app/dialogs.h"
#include "app/helpers.h"
#include "app/session.h"
#include "data/tablecursor.h"
#include "reports/reportpreview_ui.h"
#include "widgets/dblookupcombo.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QStyle>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>

namespace tamsel {

using namespace tamsel::reports;

namespace {

enum class BoxKind { Date, List };

// What the exit of a box does after it has stored its value, step by step:
// "run:RvSystemN", "hide:box", "show:box", "focus:box", "repaint"; "self" names the box.
struct BoxDef {
    const char *name;
    const char *label;
    BoxKind kind;
    const char *listTable;   // list boxes: the table and field listed
    const char *listField;
    int sets;                // the parameters a valid exit stores
    const char *blank;       // the blank message; nullptr: no check; "": a beep
    const char *steps;       // after a valid exit
    const char *before = ""; // at once on exit, before the check
    int equipmentCopy = ReportTables::EquipmentForLists;
};

const char *const BlankDate = "Blank Date!.  Please select a Date";
const char *const BlankEquipment = "Blank Equipment.  Please re-select an Equipment from list.";
const char *const BlankFailure = "Blank Failure Code.  Please re-select a Fail code from list.";
const char *const BlankOriginator = "Blank Employee.  Please re-select an Employee from list.";
const char *const BlankTrade = "Blank Trade.  Please re-select a Trade from list.";
const char *const BlankWoType = "Blank WOrk Order Type.  Please re-select a Type from list.";

const std::vector<BoxDef> &boxRules()
{
    const BoxKind D = BoxKind::Date, L = BoxKind::List;
    const int From = ParamFrom, To = ParamTo, Choice = ParamChoice, Alt = ParamAltChoice, Id = ParamEquipId,
              Code = ParamEquipCode;
    const int Pm = ReportTables::EquipmentForPm;
    static const std::vector<BoxDef> boxDefs = {
        // Daily Log
        {"startdate", "Starting Date : ", D, nullptr, nullptr, From, "", "show:enddate focus:enddate"},
        {"enddate", "Ending Date : ", D, nullptr, nullptr, To, "", "hide:startdate hide:self run:RvSystem11"},
        // Employee
        {"sDBLookupComboBox1", "Select a Department : ", L, "department", "department", Choice, nullptr,
         "run:RvSystem14 hide:self"},
        {"sDBLookupComboBox2", "Select a Trade : ", L, "trades", "trades", Choice, nullptr, "run:RvSystem15 hide:self"},
        // Safety
        {"sDBLookupComboBox3", "Select an Employee : ", L, "employee", "emp_name", Choice,
         "Blank.  Invalid Input. Try again.", "hide:self run:RvSystem17"},
        {"fdsafety", "From Date : ", D, nullptr, nullptr, From, BlankDate, "focus:tdsafety"},
        {"tdsafety", "To Date : ", D, nullptr, nullptr, To, BlankDate, "hide:self repaint run:RvSystem18",
         "hide:fdsafety"},
        // Inventory
        {"getsupplier", "Select a supplier : ", L, "supplier", "sup_name", Alt,
         "Blank Supplier.  Please select a Supplier", "run:RvSystem25 hide:self"},
        // Equipment
        {"getlocation", "Select a Location : ", L, "location", "location", Alt,
         "Blank Location.  Please select a Location", "hide:self run:RvSystem64"},
        {"getdepartment", "Select a  Department : ", L, "department", "department", Choice,
         "Blank Department.  Please re-select a Department from list.", "run:RvSystem65 hide:self"},
        {"getequipsupplier", "Select a Supplier : ", L, "supplier", "sup_name", Choice,
         "Blank Supplier.  Please select a Supplier", "hide:self run:RvSystem66"},
        // Alarms
        {"abdstartdate", "Select Date : ", D, nullptr, nullptr, From, BlankDate, "run:RvSystem47 hide:self"},
        {"bdstartdate", "Start Date : ", D, nullptr, nullptr, From, BlankDate, "focus:bdenddate"},
        {"bdenddate", "End Date : ", D, nullptr, nullptr, To, BlankDate, "run:RvSystem48 hide:bdstartdate hide:self"},
        {"alarnmbyEquipment", "By Equipment : ", L, "equipment", "description", Choice | Id | Code, BlankEquipment,
         "run:RvSystem51 hide:self"},
        // Logs
        {"logbyequipment", "Select Equipment : ", L, "equipment", "description", Choice | Id, BlankEquipment,
         "run:RvSystem54 hide:self"},
        {"logbywortpe", "Select A Work Order Type : ", L, "wotype", "wotype", Choice,
         "Blank Work Order Type.  Please re-select a Type from list.", "run:RvSystem55 hide:self"},
        {"logbyfailurecode", "Select Failure Code : ", L, "failurecode", "failurecode", Choice, BlankFailure,
         "run:RvSystem56 hide:self"},
        {"getsingledate", "A Single Date : ", D, nullptr, nullptr, From, BlankDate, "run:RvSystem57 hide:self"},
        {"logstartdate", "Start Date : ", D, nullptr, nullptr, From, BlankDate, "hide:self focus:Logenddate"},
        {"Logenddate", "End Date : ", D, nullptr, nullptr, To, BlankDate, "run:RvSystem58 hide:self"},
        // Parts List
        {"plbtequipment", "Select an Equipment : ", L, "equipment", "description", Choice | Id, BlankEquipment,
         "run:RvSystem60 hide:self"},
        // Issued and closed PMs: the first equipment cursor
        {"getissuedpm", "Select an Equipment Name : ", L, "equipment", "description", Id, nullptr,
         "run:RvSystem63 hide:self", "", Pm},
        {"getequip", "Select an Equipment Description : ", L, "equipment", "description", Id, nullptr,
         "run:RvSystem28 hide:self", "", Pm},
        // Work Orders (Open)
        {"getdingledate", "Select a Date : ", D, nullptr, nullptr, From, BlankDate, "run:RvSystem31 hide:self"},
        {"getstartdate", "Start Date : ", D, nullptr, nullptr, From, BlankDate, "hide:self focus:getenddate"},
        {"getenddate", "End Date : ", D, nullptr, nullptr, To, BlankDate, "run:RvSystem32 hide:self"},
        {"getbyequipment", "By Equipment : ", L, "equipment", "description", Choice | Id, BlankEquipment,
         "run:RvSystem33 hide:self"},
        {"getbywotype", "By Work Order Type : ", L, "wotype", "wotype", Choice, BlankWoType,
         "run:RvSystem34 hide:self"},
        {"getbyfailcode", "By Failure Code : ", L, "failurecode", "failurecode", Choice, BlankFailure,
         "run:RvSystem35 hide:self"},
        {"getbyoriinator", "By Originator : ", L, "employee", "emp_name", Choice, BlankOriginator,
         "run:RvSystem36 hide:self"},
        {"getbytrade", "By Trade : ", L, "trades", "trades", Choice, BlankTrade, "run:RvSystem37 hide:self"},
        // Closed Work Orders
        {"acwsingle", "Select a Date : ", D, nullptr, nullptr, From, BlankDate, "run:RvSystem39 hide:self"},
        {"acwstartdate", "Start Date : ", D, nullptr, nullptr, From, BlankDate, "hide:self focus:acwenddate"},
        {"acwenddate", "End Date : ", D, nullptr, nullptr, To, BlankDate, "run:RvSystem40 hide:self"},
        {"acwbyequipment", "By Equipment : ", L, "equipment", "description", Choice | Id, BlankEquipment,
         "run:RvSystem41 hide:self"},
        {"acwbywotype", "By Work Order Type : ", L, "wotype", "wotype", Choice, BlankWoType,
         "run:RvSystem42 hide:self"},
        {"acwbyfailcode", "By Failure Code : ", L, "failurecode", "failurecode", Choice, BlankFailure,
         "run:RvSystem43 hide:self"},
        {"acworiginator", "By Originator : ", L, "employee", "emp_name", Choice, BlankOriginator,
         "run:RvSystem44 hide:self"},
        {"acwbytrade", "By Trade : ", L, "trades", "trades", Choice, BlankTrade, "run:RvSystem45 hide:self"},
    };
    return boxDefs;
}

const BoxDef *boxDef(const QString &name)
{
    for (const BoxDef &s : boxRules())
        if (name == QLatin1String(s.name))
            return &s;
    return nullptr;
}

// A button of a tab: it runs its report at once, or reveals boxes (the first focused unless
// noFocus).  `component` is the report it leads to, which decides whether it is enabled.
struct TabButton {
    const char *caption;
    int component;
    const char *reveals = nullptr;   // "box box ..."
    bool noFocus = false;
};
struct TabDef {
    const char *caption;
    std::vector<TabButton> buttons;
};

const std::vector<TabDef> &tabDefs()
{
    static const std::vector<TabDef> tabs = {
        {"Department", {{"Print Department Report", 1}}},
        {"Failure Codes", {{"Print Failure Code Report", 2}}},
        {"Locations", {{"Print Locations Report", 3}}},
        {"Priority Codes", {{"Print Priority Codes Report", 4}}},
        {"Trades", {{"Print Trades Report", 5}}},
        {"Warranty Types", {{"Print Warranty Type Report", 7}}},
        {"Work Order Types", {{"Print Work Order Type Report", 8}}},
        {"Daily Log",
         {{"Print Todays Log", 9}, {"Print Complete Log", 10}, {"Print Log Between Dates ...", 11, "startdate"}}},
        {"Employee",
         {{"Print Senority List", 12},
          {"Print all Employee's", 13},
          {"Employee's By Department", 14, "sDBLookupComboBox1"},
          {"Employee's By Trade", 15, "sDBLookupComboBox2"}}},
        {"Safety",
         {{"All Incident/Accident", 16},
          {"All Incident/Accident By Employee", 17, "sDBLookupComboBox3"},
          {"All Incident/Accident Between Dates", 18, "fdsafety tdsafety"},
          {"All Incident/Accident By Type", 19}}},
        {"Suppliers", {{"Quick List", 20}, {"Full Database", 21}}},
        {"Inventory",
         {{"Quick Listing", 22},
          {"Full Database", 23},
          {"On-Hand VS Levels", 24},
          {"Listing By Supplier", 25, "getsupplier"}}},
        {"Exception Report", {{"Exceptions", 26}}},
        {"Equipment",
         {{"Equipment By Location", 64, "getlocation"},
          {"Equipment By Department", 65, "getdepartment"},
          {"Equipment By Supplier", 66, "getequipsupplier"}}},
        {"Alarms",
         {{"Alarm By Date", 47, "abdstartdate"},
          {"Alarm Between  Dates", 48, "bdstartdate bdenddate"},
          {"Alarms Due Today", 49},
          {"Alarms Due Tomorrow", 50},
          {"Alarms by Equipment", 51, "alarnmbyEquipment"},
          {"Alarms Closed (Completed)", 52}}},
        {"Logs",
         {{"All Logs", 53},
          {"Logs By Equipment", 54, "logbyequipment"},
          {"Logs By Work Order Type", 55, "logbywortpe"},
          {"Logs By Failure Code", 56, "logbyfailurecode"},
          {"Logs By Single Date", 57, "getsingledate"},
          {"Logs Between Dates", 58, "logstartdate Logenddate"}}},
        {"Parts List", {{"All Parts List", 59}, {"Parts List By Equipment", 60, "plbtequipment"}}},
        {"Master PM's", {{"Print All Master PM ", 61}}},
        {"Issued Pm", {{"Issued PM's By Equipment", 63, "getissuedpm"}, {"All Issued PM's", 62}}},
        {"Closed PM",
         {{"All Closed Issued PM's", 27},
          {"All Closed Issued PM's By Equipment", 28, "getequip"},
          {"All Closed Issued PM's By ALL Equipment", 29}}},
        {"Work Orders (Open)",
         {{"All Work Orders", 30},
          {"All Work Orders By a Date", 31, "getdingledate"},
          {"All Work Orders Between Dates", 32, "getstartdate getenddate"},
          {"All Work Orders By Equipment", 33, "getbyequipment", true},
          {"All Work Orders By Work Order Type", 34, "getbywotype"},
          {"All Work Orders By Failure Code", 35, "getbyfailcode"},
          {"All Work Order By Originator", 36, "getbyoriinator"},
          {"All Work Orders By Trade", 37, "getbytrade"}}},
        {"Closed Work Orders",
         {{"All Closed Work Orders", 38},
          {"All Closed Work Orders By a Date", 39, "acwsingle"},
          {"All Closed Work Orders Between Dates", 40, "acwstartdate acwenddate"},
          {"All Closed Work Orders By Equipment", 41, "acwbyequipment"},
          {"All Closed WO By Work Order Type", 42, "acwbywotype"},
          {"All Closed Work Orders By Failure Code", 43, "acwbyfailcode"},
          {"All Closed Work Order By Originator", 44, "acworiginator"},
          {"All  Closed Work Orders By Trade", 45, "acwbytrade"}}},
        {"Work Requests", {{"Work Request Listing", 46}}},
        {"Status", {{"Print Status Report", 6}}},
    };
    return tabs;
}

// The calendar of a date box: a pick writes the date as it would be typed.
void pickDate(QLineEdit *edit)
{
    auto *calendar = new QCalendarWidget(edit);
    calendar->setWindowFlags(Qt::Popup);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    const QDate shown = DateFromText(edit->displayText().trimmed());
    calendar->setSelectedDate(shown.isValid() ? shown : now().date());
    QObject::connect(calendar, &QCalendarWidget::clicked, edit, [edit, calendar](const QDate &date) {
        edit->setText(date.toString(QStringLiteral("MM/dd/yyyy")));
        calendar->close();
        edit->setFocus(Qt::PopupFocusReason);
    });
    calendar->move(edit->mapToGlobal(QPoint(0, edit->height())));
    calendar->show();
}

} // namespace

struct Treportsscreen::Box {
    const BoxDef *rule = nullptr;
    QWidget *widget = nullptr;
    QLabel *label = nullptr;
    QLineEdit *date = nullptr;
    DbLookupCombo *list = nullptr;
};

struct Treportsscreen::ButtonDef {
    QString component;
    QStringList reveals;
    bool noFocus = false;
};

Treportsscreen::Treportsscreen(Database &db, QWidget *parent)
    : QDialog(parent), m_db(db), m_tables(std::make_unique<ReportTables>(db))
{
    setObjectName(QStringLiteral("reportsscreen"));
    setWindowTitle(QStringLiteral("Tamsel.  A CMMS for the rest of us."));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(583, 782);
    m_tables->openScreenTables();
    m_runner = [this](const ReportEntry &entry, const Report *report) { defaultRunner(entry, report); };

    sLabel1 = new QLabel(QStringLiteral("Reports Screen"), this);
    sLabel1->setObjectName(QStringLiteral("sLabel1"));
    QFont titleFont(QStringLiteral("Consolas"));
    titleFont.setPixelSize(35);
    sLabel1->setFont(titleFont);
    sLabel1->setAlignment(Qt::AlignCenter);
    sLabel1->setGeometry(0, 4, 583, 48);

    PageControl1 = new MultiRowTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(8, 56, 567, 676);

    sBitBtn1 = new QPushButton(QStringLiteral("Close"), this);
    sBitBtn1->setObjectName(QStringLiteral("sBitBtn1"));
    sBitBtn1->setGeometry(246, 742, 91, 30);
    connect(sBitBtn1, &QPushButton::clicked, this, &QDialog::reject);

    buildTabs();
}

Treportsscreen::~Treportsscreen() = default;

void Treportsscreen::buildTabs()
{
    for (const TabDef &tab : tabDefs()) {
        auto *page = new QWidget;
        const QString tabName = QString::fromLatin1(tab.caption);
        page->setObjectName(tabName);
        int y = 16;
        for (const TabButton &b : tab.buttons) {
            const QString caption = QString::fromLatin1(b.caption);
            auto *btn = new QPushButton(caption, page);
            btn->setObjectName(caption);
            const int width = caption.size() > 34 ? 233 : caption.size() > 28 ? 225 : 201;
            btn->setGeometry((551 - width) / 2, y, width, 30);
            y += 38;
            auto def = std::make_shared<ButtonDef>();
            def->component = QStringLiteral("RvSystem%1").arg(b.component);
            if (b.reveals)
                def->reveals = QString::fromLatin1(b.reveals).split(QLatin1Char(' '));
            def->noFocus = b.noFocus;
            const ReportEntry *entry = findReportByComponent(def->component);
            btn->setEnabled(entry && entry->available());
            connect(btn, &QPushButton::clicked, this, [this, def] { buttonClicked(*def); });
            m_buttons[tabName].append(btn);

            // The boxes of this button's report (it reveals the first or both) sit under the buttons.
            const QStringList boxes = entry ? entry->boxes : def->reveals;
            for (const QString &name : boxes) {
                const BoxDef *rule = boxDef(name);
                if (!rule || m_boxes.count(name))
                    continue;
                auto box = std::make_unique<Box>();
                box->rule = rule;
                box->label = new QLabel(QString::fromLatin1(rule->label), page);
                box->label->setObjectName(name + QStringLiteral("Label"));
                if (rule->kind == BoxKind::Date) {
                    auto *edit = new QLineEdit(page);
                    edit->setInputMask(QStringLiteral("00/00/0000; "));
                    edit->setMaxLength(10);
                    edit->setProperty("editMask", QStringLiteral("!99/99/9999;1; "));
                    // A date may be typed or picked from a calendar.
                    QAction *pick = edit->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                                    QLineEdit::TrailingPosition);
                    pick->setObjectName(name + QStringLiteral("Calendar"));
                    pick->setToolTip(QStringLiteral("Pick a date from the calendar"));
                    connect(pick, &QAction::triggered, edit, [edit] { pickDate(edit); });
                    box->date = edit;
                    box->widget = edit;
                    if (name == QLatin1String("startdate"))
                        connect(edit, &QLineEdit::textChanged, this, [this] { revealBox(QStringLiteral("enddate"), false); });
                } else {
                    // The list follows the index of the screen's cursor on its table.
                    auto *list = new DbLookupCombo(page);
                    const QString table = QString::fromLatin1(rule->listTable);
                    list->setListSource(table == QLatin1String("equipment") ? &m_tables->equipment(rule->equipmentCopy)
                                                                            : &m_tables->cursor(table),
                                        QString::fromLatin1(rule->listField));
                    box->list = list;
                    box->widget = list;
                }
                box->widget->setObjectName(name);
                box->label->setBuddy(box->widget);
                box->label->setGeometry(16, 0, 230, 24);
                box->widget->setGeometry(250, 0, rule->kind == BoxKind::Date ? 130 : 280, 24);
                box->widget->installEventFilter(this);
                box->label->hide();
                box->widget->hide();
                m_boxes[name] = std::move(box);
            }
        }
        // The boxes in rows under the buttons, in the order they were made.
        y += 12;
        for (const TabButton &b : tab.buttons) {
            const ReportEntry *entry = findReportByComponent(QStringLiteral("RvSystem%1").arg(b.component));
            for (const QString &name : entry ? entry->boxes : QStringList()) {
                auto it = m_boxes.find(name);
                if (it == m_boxes.end())
                    continue;
                Box &box = *it->second;
                box.label->move(16, y + 2);
                box.widget->move(250, y);
                y += 32;
            }
        }
        PageControl1->addTab(page, tabName);
    }
}

QPushButton *Treportsscreen::button(const QString &tab, const QString &caption) const
{
    auto it = m_buttons.find(tab);
    if (it == m_buttons.end())
        return nullptr;
    for (QPushButton *b : it->second)
        if (b->text() == caption)
            return b;
    return nullptr;
}

QList<QPushButton *> Treportsscreen::buttons(const QString &tab) const
{
    auto it = m_buttons.find(tab);
    return it == m_buttons.end() ? QList<QPushButton *>() : it->second;
}

QWidget *Treportsscreen::box(const QString &name) const
{
    auto it = m_boxes.find(name);
    return it == m_boxes.end() ? nullptr : it->second->widget;
}

QLabel *Treportsscreen::boxLabel(const QString &name) const
{
    auto it = m_boxes.find(name);
    return it == m_boxes.end() ? nullptr : it->second->label;
}

QStringList Treportsscreen::boxNames() const
{
    QStringList names;
    for (const BoxDef &s : boxRules())
        names << QString::fromLatin1(s.name);
    return names;
}

QString Treportsscreen::boxText(const QString &name) const
{
    auto it = m_boxes.find(name);
    if (it == m_boxes.end())
        return QString();
    const Box &b = *it->second;
    return b.date ? b.date->displayText() : b.list->currentText();
}

void Treportsscreen::setBoxText(const QString &name, const QString &text)
{
    auto it = m_boxes.find(name);
    if (it == m_boxes.end())
        return;
    Box &b = *it->second;
    if (b.date) {
        b.date->setText(text);
        return;
    }
    b.list->refill();
    b.list->choose(text);
}

void Treportsscreen::refillList(const QString &name)
{
    auto it = m_boxes.find(name);
    if (it != m_boxes.end() && it->second->list)
        it->second->list->refill();
}

void Treportsscreen::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    PageControl1->setCurrentIndex(0);
}

bool Treportsscreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        auto *fe = static_cast<QFocusEvent *>(event);
        auto *w = qobject_cast<QWidget *>(watched);
        // A list's own drop-down and another window taking the focus are not leaving the box.
        if (w && !m_inExit && w->isVisible() && fe->reason() != Qt::PopupFocusReason &&
            fe->reason() != Qt::ActiveWindowFocusReason) {
            const QString name = w->objectName();
            QTimer::singleShot(0, this, [this, name] {
                QWidget *b = box(name);
                if (b && b->isVisible())
                    leaveBox(name);
            });
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Treportsscreen::revealBox(const QString &name, bool focus)
{
    auto it = m_boxes.find(name);
    if (it == m_boxes.end())
        return;
    it->second->label->show();
    it->second->widget->show();
    if (focus)
        it->second->widget->setFocus(Qt::OtherFocusReason);
}

void Treportsscreen::hideBox(const QString &name)
{
    auto it = m_boxes.find(name);
    if (it == m_boxes.end())
        return;
    it->second->widget->hide();
    it->second->label->hide();
}

void Treportsscreen::keepFocus(QWidget *w)
{
    w->setFocus(Qt::OtherFocusReason);
}

void Treportsscreen::buttonClicked(const ButtonDef &def)
{
    if (def.reveals.isEmpty()) {
        startReport(def.component);
        return;
    }
    for (const QString &name : def.reveals)
        revealBox(name, false);
    if (!def.noFocus)
        revealBox(def.reveals.first(), true);
}

bool Treportsscreen::leaveBox(const QString &name)
{
    auto it = m_boxes.find(name);
    if (it == m_boxes.end() || m_inExit)
        return false;
    Box &b = *it->second;
    const BoxDef &rule = *b.rule;
    QScopedValueRollback<bool> guard(m_inExit, true);

    auto runSteps = [&](const char *steps, const QString &picked) {
        for (const QString &step : QString::fromLatin1(steps).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString verb = step.section(QLatin1Char(':'), 0, 0);
            QString target = step.section(QLatin1Char(':'), 1);
            if (target == QLatin1String("self"))
                target = name;
            if (verb == QLatin1String("hide"))
                hideBox(target);
            else if (verb == QLatin1String("show"))
                revealBox(target, false);
            else if (verb == QLatin1String("focus"))
                revealBox(target, true);
            else if (verb == QLatin1String("repaint"))
                repaint();
            else if (verb == QLatin1String("run"))
                startReport(target, picked);
        }
    };
    runSteps(rule.before, QString());

    auto refuse = [&] {
        if (rule.blank[0] == '\0')
            dialogs().beep();
        else
            dialogs().message(QString::fromLatin1(rule.blank));
        keepFocus(b.widget);
        return false;
    };

    Session &s = session();
    QString picked;
    if (b.date) {
        const QString shown = b.date->displayText();
        if (TrimTrailing(PadStrip(u'A', u'/', shown)).isEmpty() && rule.blank)
            return refuse();
        const QString key = DateKey(TrimTrailing(shown));
        if (rule.sets & ParamFrom)
            s.ReportFromKey = key;
        if (rule.sets & ParamTo)
            s.ReportToKey = key;
    } else {
        picked = TrimTrailing(b.list->currentText());
        if (picked.isEmpty() && rule.blank)
            return refuse();
        if (rule.sets & ParamEquipId)
            pickEquipment(m_tables->equipment(rule.equipmentCopy), picked, rule.sets);
        else if (rule.sets & ParamChoice)
            s.ReportChoice = picked;
        if (rule.sets & ParamAltChoice)
            s.ReportAltChoice = picked;
    }
    runSteps(rule.steps, picked);
    return true;
}

void Treportsscreen::startReport(const QString &component, const QString &pickedText)
{
    const ReportEntry *entry = findReportByComponent(component);
    if (!entry)
        return;
    if (!entry->available()) {
        m_runner(*entry, nullptr);
        return;
    }
    ReportContext context{*m_tables, pickedText};
    const Report report = entry->build(context);
    m_runner(*entry, &report);
}

void Treportsscreen::defaultRunner(const ReportEntry &entry, const Report *report)
{
    if (!report) {
        dialogs().message(QStringLiteral("The report \"%1\" is not available in this version.").arg(entry.button));
        return;
    }
    executeReport(*report, this);
}

} // namespace tamsel
