/*
 * Builds the Reports dialog from the report catalogue: each tab gets its catalogue buttons, and
 * each starter's parameter boxes are made once, hidden, and placed in rows under the buttons. A
 * click either starts the report at once or reveals its boxes. Leaving a box is caught by the
 * focus-out event filter and handled one event-loop turn later by leaveBox, which validates the
 * value through reports::leaveBox and runs the rule's steps, one of which may start the report.
 * startReport asks for a label sheet where the entry needs one, builds the Report and hands it to
 * m_runner, by default executeReport. m_inExit keeps a box's exit from starting again while its
 * own steps and messages move the focus.
 */
#include "reports/reportscrn.h"
#include "reports/labelask.h"
#include "widgets/dbdateedit.h"
#include "widgets/dblookupcombo.h"

#include "app/dialogs.h"
#include "app/helpers.h"
#include "app/session.h"
#include "data/tablecursor.h"
#include "reports/reportpreview_ui.h"

#include <QAction>
#include <QComboBox>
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

// The one place a lookup box is made: a list of one field of a table, in the order of the
// screen's cursor on it (`copy` picks one of the two equipment cursors).
DbLookupCombo *makeLookupBox(QWidget *parent, ReportTables &tables, const QString &table, int copy,
                             const QString &field)
{
    // Unbound: the box only chooses a text.  The list follows the index of the screen's
    // cursor on its table and is read again only when the database changed.
    auto *list = new DbLookupCombo(parent);
    // Equipment has two cursors, chosen by `copy`; every other table lists from the screen's one
    // cursor on it, looked up by name.
    list->setListSource(table == QLatin1String("equipment") ? &tables.equipment(copy) : &tables.cursor(table), field);
    return list;
}

// Exactly one of date and list is set, and boxText, setBoxText and leaveBox tell the two kinds
// apart by which one it is.
struct Treportsscreen::Box {
    const BoxRule *rule = nullptr;
    QWidget *widget = nullptr;    // placed, shown and hidden
    QWidget *control = nullptr;   // named by the rule, takes the focus (a date box's entry)
    QLabel *label = nullptr;
    DateBox *date = nullptr;
    DbLookupCombo *list = nullptr;
};

// The tables are opened before buildTabs runs, because every lookup box takes its list from these
// cursors.
Treportsscreen::Treportsscreen(Database &db, QWidget *parent)
    : QDialog(parent), m_db(db), m_tables(std::make_unique<ReportTables>(db))
{
    setObjectName(QStringLiteral("reportsscreen"));
    setWindowTitle(QStringLiteral("Tamsel.  A CMMS for the rest of us."));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The fixed size fits the absolute geometry below: the title is 583 wide, the tabs 567 by 676
    // at (8, 56), and Close sits at y 742.
    setFixedSize(583, 782);
    m_tables->openScreenTables();
    // Replaced through setReportRunner; with this default, reports go through executeReport with
    // this dialog as the parent.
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

void Treportsscreen::makeBox(BoxId id, QWidget *page)
{
    const BoxRule &rule = boxRule(id);
    // A box named by several starters is made only once, on the page of the first one; later
    // starters reuse it.
    if (m_boxes.count(rule.name))
        return;
    auto box = std::make_unique<Box>();
    box->rule = &rule;
    box->label = new QLabel(rule.label, page);
    box->label->setObjectName(rule.name + QStringLiteral("Label"));
    if (rule.kind == BoxKind::Date) {
        // A date may be typed or picked from a calendar (the icon inside the box).
        box->date = new DateBox(page, DateBox::CalendarOpens::FromIcon);
        QLineEdit *edit = box->date->lineEdit();
        edit->setProperty("editMask", QStringLiteral("!99/99/9999;1; "));
        box->date->calendarAction()->setObjectName(rule.name + QStringLiteral("Calendar"));
        box->date->setObjectName(rule.name + QStringLiteral("Box"));
        box->widget = box->date;
        box->control = edit;
        if (!rule.onChange.empty())
            connect(edit, &QLineEdit::textChanged, this, [this, &rule] { runSteps(rule, rule.onChange, QString()); });
    } else {
        box->list = makeLookupBox(page, *m_tables, rule.listTable, rule.equipmentCopy, rule.listField);
        box->widget = box->list;
        box->control = box->list;
    }
    // The control, not its wrapper, carries the rule's name, so box(name) and the event filter's
    // objectName lookup both find it.
    box->control->setObjectName(rule.name);
    box->label->setBuddy(box->control);
    // Only the sizes matter here: 130 wide for a date, 280 for a list; buildTabs moves each box to
    // its row.
    box->label->setGeometry(16, 0, 230, 24);
    box->widget->setGeometry(250, 0, rule.kind == BoxKind::Date ? 130 : 280, 24);
    // The filter turns the control's focus-out into leaveBox.
    box->control->installEventFilter(this);
    // Hidden until a button click or a Show or Focus step reveals it.
    box->label->hide();
    box->widget->hide();
    m_boxes[rule.name] = std::move(box);
}

void Treportsscreen::buildTabs()
{
    // The tabs, their buttons and the boxes that follow them come from the catalogue.
    for (const QString &tabName : reportsScreenTabs()) {
        auto *page = new QWidget;
        page->setObjectName(tabName);
        std::vector<std::pair<const ReportEntry *, const Starter *>> onTab;
        for (const ReportEntry &e : reportCatalogue())
            for (const Starter &s : e.starters)
                if (s.screen == Screen::Reports && s.tab == tabName)
                    onTab.emplace_back(&e, &s);
        int y = 16;
        for (const auto &[entry, starter] : onTab) {
            auto *btn = new QPushButton(starter->button, page);
            btn->setObjectName(starter->button);
            // Wider buttons for long captions: more than 34 characters gives 233, 29 to 34 gives
            // 225, else 201; centred in 551, a 201 button sits at x 175.
            const int width = starter->button.size() > 34 ? 233 : starter->button.size() > 28 ? 225 : 201;
            btn->setGeometry((551 - width) / 2, y, width, 30);
            // A 30-pixel button plus an 8-pixel gap.
            y += 38;
            // Unavailable entries are greyed out; a Run step can still reach startReport, which
            // then gives the runner a null report.
            btn->setEnabled(entry->available());
            const ReportEntry *e = entry;
            const Starter *st = starter;
            connect(btn, &QPushButton::clicked, this, [this, e, st] { buttonClicked(*e, *st); });
            m_buttons[tabName].append(btn);
            for (BoxId id : starter->boxes)
                makeBox(id, page);
        }
        // The boxes in rows under the buttons, in the order of their buttons.
        y += 12;
        for (const auto &[entry, starter] : onTab) {
            for (BoxId id : starter->boxes) {
                Box &box = *m_boxes.at(boxRule(id).name);
                // Rows are 32 apart; the label is set 2 lower than its 24-high box so the two line
                // up.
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
    // An unknown tab and a caption not on that tab both give nullptr; with duplicate captions, the
    // first one added wins.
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
    return it == m_boxes.end() ? nullptr : it->second->control;
}

QLabel *Treportsscreen::boxLabel(const QString &name) const
{
    auto it = m_boxes.find(name);
    return it == m_boxes.end() ? nullptr : it->second->label;
}

QStringList Treportsscreen::boxNames() const
{
    QStringList names;
    // Built from the catalogue's rules for this screen, not from m_boxes, so it can name boxes
    // that no button made; box() gives nullptr for those.
    for (const BoxRule &r : boxRules())
        if (r.screen == Screen::Reports)
            names << r.name;
    return names;
}

QString Treportsscreen::boxText(const QString &name) const
{
    auto it = m_boxes.find(name);
    if (it == m_boxes.end())
        return QString();
    const Box &b = *it->second;
    return b.date ? b.date->text() : b.list->currentText();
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
    // The list is read again first, so an entry added since the last read can be chosen.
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
    // The screen always opens on its first tab.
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
            // Deferred so the focus change completes first; the box is looked up again and left
            // only if still visible, since a step may have hidden it meanwhile.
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
        it->second->control->setFocus(Qt::OtherFocusReason);
}

void Treportsscreen::hideBox(const QString &name)
{
    auto it = m_boxes.find(name);
    if (it == m_boxes.end())
        return;
    it->second->widget->hide();
    it->second->label->hide();
}

void Treportsscreen::buttonClicked(const ReportEntry &entry, const Starter &starter)
{
    if (starter.boxes.empty()) {
        startReport(entry);
        return;
    }
    for (BoxId id : starter.boxes) {
        // Only the first box is revealed unless the starter asks for all of them.
        revealBox(boxRule(id).name, false);
        if (!starter.revealAllBoxes)
            break;
    }
    if (starter.focusFirstBox)
        revealBox(boxRule(starter.boxes.front()).name, true);
}

void Treportsscreen::runSteps(const BoxRule &rule, const std::vector<BoxStep> &steps, const QString &picked)
{
    for (const BoxStep &step : steps) {
        // A step names its own box, or else acts on the box of the rule that ran it.
        const QString target = step.box ? boxRule(*step.box).name : rule.name;
        switch (step.kind) {
        case StepKind::Hide: hideBox(target); break;
        case StepKind::Show: revealBox(target, false); break;
        case StepKind::Focus: revealBox(target, true); break;
        case StepKind::Repaint: repaint(); break;
        case StepKind::Run:
            // Only a rule that starts some report does anything here; the picked text becomes the
            // request's picked value.
            if (const ReportEntry *entry = reportStartedBy(rule.id))
                startReport(*entry, picked);
            break;
        }
    }
}

bool Treportsscreen::leaveBox(const QString &name)
{
    auto it = m_boxes.find(name);
    // Refuses to run again while an exit is in progress, since its steps and message boxes move
    // the focus and cause further focus-outs.
    if (it == m_boxes.end() || m_inExit)
        return false;
    Box &b = *it->second;
    const BoxRule &rule = *b.rule;
    // Restores the flag on every return, accepted or refused.
    QScopedValueRollback<bool> guard(m_inExit, true);

    // The before steps run whether or not the value is then accepted.
    runSteps(rule, rule.before, QString());
    BoxExit exit;
    if (b.date) {
        const QDate date = b.date->date();
        // A valid date or a blank box goes to the rule's own check; any other text is refused at
        // once as not a date.
        exit = date.isValid() || b.date->isBlank() ? reports::leaveBox(rule, date, *m_tables)
                                                   : reports::notADate(b.date->text());
    } else {
        exit = reports::leaveBox(rule, b.list->currentText(), *m_tables);
    }
    if (!exit.accepted) {
        if (exit.refusal == BlankRule::Beep)
            dialogs().beep();
        else
            dialogs().message(exit.message);
        // The focus goes back to the refused box while the guard is still set, so this move does
        // not begin another exit.
        b.control->setFocus(Qt::OtherFocusReason);
        return false;
    }
    runSteps(rule, rule.steps, exit.picked);
    return true;
}

void Treportsscreen::startReport(const ReportEntry &entry, const QString &pickedText)
{
    if (!entry.available()) {
        // The default runner answers a null report with a not-available message.
        m_runner(entry, nullptr);
        return;
    }
    // A sheet of labels asks which sheet and where on it first.
    ReportRequest request;
    request.picked = pickedText;
    // When the label sheet question is declined, nothing runs.
    if (!askLabelSheetFor(entry, request.params, dialogs()))
        return;
    // The report lives only for the runner's call; a runner must not keep the pointer it receives.
    const Report report = buildReport(entry, *m_tables, request);
    m_runner(entry, &report);
}

void Treportsscreen::defaultRunner(const ReportEntry &entry, const Report *report)
{
    if (!report) {
        // The message names the button caption on this screen, or the entry's name if this screen
        // has no starter for it.
        const Starter *s = entry.starterOn(Screen::Reports);
        dialogs().message(QStringLiteral("The report \"%1\" is not available in this version.")
                              .arg(s ? s->button : entry.name));
        return;
    }
    executeReport(*report, this);
}

} // namespace tamsel
