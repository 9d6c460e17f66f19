/*
 * Runs a screen's business rules from controls and shows their failure, and attaches focus rules
 * to controls. runRule and writeThenRun turn a failing rule into a shown message and a false
 * result. setControlRules puts one ControlWatch on each control. The watch is an event filter
 * owned by the control, and it runs the enter rule on focus-in and the leave rule on focus-out. A
 * global count kept by QuietFocusMoves scopes holds back leave rules while any such scope is
 * alive.
 */
#include "widgets/controlrules.h"
#include "app/dialogs.h"
#include "widgets/fieldlink.h"
#include <QEvent>
#include <QFocusEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace tamsel {

bool runRule(const std::function<void()> &rule, ErrorShown shown)
{
    // The error-box case is handed whole to reportErrors. Otherwise Error and std::exception are
    // caught here and their text goes to a plain message box.
    if (shown == ErrorShown::ErrorBox)
        return reportErrors(rule);
    try {
        rule();
        return true;
    } catch (const Error &e) {
        dialogs().message(e.text());
    } catch (const std::exception &e) {
        dialogs().message(QString::fromUtf8(e.what()));
    }
    return false;
}

bool writeThenRun(TableCursor *cursor, const std::function<void()> &rule, ErrorShown shown)
{
    // When the typed controls cannot be written, the rule does not run.
    if (!FieldLink::updateRecord(cursor))
        return false;
    return runRule(rule, shown);
}

namespace {

// Counts the QuietFocusMoves objects alive. Scopes may nest, and leave rules run only at zero,
// while enter rules are not affected.
int quietMoves = 0;

class ControlWatch : public QObject {
public:
    // Parenting to the control makes the watch die with it, and the deferred leave call below is
    // dropped with it.
    ControlWatch(QWidget *control, ControlRules rules) : QObject(control), m_control(control), m_rules(std::move(rules))
    {
        control->installEventFilter(this);
    }
    void setRules(ControlRules rules) { m_rules = std::move(rules); }

    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::FocusIn && e->type() != QEvent::FocusOut)
            return false;
        // A popup or another window taking the focus is no move between controls.
        const auto reason = static_cast<QFocusEvent *>(e)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason || !m_control->window()->isVisible())
            return false;
        if (e->type() == QEvent::FocusIn) {
            if (m_rules.enter)
                m_rules.enter();
        } else if (m_rules.leave && quietMoves == 0) {
            if (!m_rules.leaveAfterFocusMoved) {
                m_rules.leave();
            } else {
                // The zero-delay timer waits until the focus has settled on the next control. It
                // reads m_rules when it fires, so rules replaced by setRules in between are the
                // ones run, and quietMoves is not checked again then.
                QTimer::singleShot(0, this, [this] {
                    if (m_control->isVisible() && m_rules.leave)
                        m_rules.leave();
                });
            }
        }
        // Always false, so the control still gets every focus event.
        return false;
    }

private:
    QWidget *m_control;
    ControlRules m_rules;
};

} // namespace

QuietFocusMoves::QuietFocusMoves() { ++quietMoves; }
QuietFocusMoves::~QuietFocusMoves() { --quietMoves; }

void setControlRules(QWidget *control, ControlRules rules)
{
    // A null help string keeps the current help text, while an empty non-null one is still passed
    // on.
    if (!rules.help.isNull())
        setHelpText(control, rules.help);
    // Finding an existing watch keeps the control at one filter, so a second call replaces the
    // rules rather than running both sets.
    for (QObject *child : control->children())
        if (auto *watch = dynamic_cast<ControlWatch *>(child)) {
            watch->setRules(std::move(rules));
            return;
        }
    new ControlWatch(control, std::move(rules));
}

} // namespace tamsel
