/*
 * Builds a row of ten tool buttons for one table cursor and routes every click through click().
 * click() checks the leave rule, runs act(), then emits clicked and runs the hook. act() writes
 * the typed values into the row, settles the row being edited before it is left, and runs the
 * cursor's guards. It then makes the matching cursor call, and for Delete and Post the before hook
 * and that call share one unit of work. updateButtons recomputes each button's enabled state from
 * the cursor after every cursor signal and after every click.
 */
#include "widgets/dbnavigator.h"
#include "widgets/fieldlink.h"
#include "app/dialogs.h"
#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace tamsel {

namespace {
struct Face {
    const char *glyph;
    const char *hint;
};
constexpr Face Faces[DbNavigator::ButtonCount] = {
    {"|\u25C0", "First record"}, {"\u25C0", "Prior record"}, {"\u25B6", "Next record"},
    {"\u25B6|", "Last record"},  {"+", "Insert record"},      {"\u2212", "Delete record"},
    {"\u25B2", "Edit record"},   {"\u2714", "Post edit"},     {"\u2716", "Cancel edit"},
    {"\u21BB", "Refresh data"},
};
} // namespace

DbNavigator::DbNavigator(QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < ButtonCount; ++i) {
        auto *b = new QToolButton(this);
        b->setText(QString::fromUtf8(Faces[i].glyph));
        b->setToolTip(QString::fromLatin1(Faces[i].hint));
        b->setMinimumSize(28, 26);
        b->setFocusPolicy(Qt::NoFocus);   // the focus stays in the field being typed
        // The object name is the hint's first word in lower case plus "Button": "First record"
        // gives "firstButton", "Post edit" gives "postButton".
        b->setObjectName(QString::fromLatin1(Faces[i].hint).section(' ', 0, 0).toLower() + "Button");
        // i is captured by value, so each button calls click with its own index.
        connect(b, &QToolButton::clicked, this, [this, i] { click(Button(i)); });
        row->addWidget(b);
        m_buttons[size_t(i)] = b;
    }
    updateButtons();
}

DbNavigator::DbNavigator(TableCursor *cursor, QWidget *parent) : DbNavigator(parent)
{
    bind(cursor);
}

QString DbNavigator::hint(Button b) { return QString::fromLatin1(Faces[b].hint); }

void DbNavigator::bind(TableCursor *cursor)
{
    // The old cursor's connections to this widget are removed, so the buttons never follow two
    // cursors.
    if (m_cursor)
        disconnect(m_cursor, nullptr, this, nullptr);
    m_cursor = cursor;
    if (cursor) {
        connect(cursor, &TableCursor::scrolled, this, &DbNavigator::updateButtons);
        connect(cursor, &TableCursor::stateChanged, this, &DbNavigator::updateButtons);
        connect(cursor, &TableCursor::posted, this, &DbNavigator::updateButtons);
        // Queued, so updateButtons runs after the cursor is gone, when m_cursor reads null and
        // every button is disabled.
        connect(cursor, &QObject::destroyed, this, &DbNavigator::updateButtons, Qt::QueuedConnection);
    }
    updateButtons();
}

void DbNavigator::setVisibleButtons(std::initializer_list<Button> buttons)
{
    for (auto *b : m_buttons)
        b->setVisible(false);
    for (Button b : buttons)
        m_buttons[size_t(b)]->setVisible(true);
}

bool DbNavigator::isButtonEnabled(Button b) const { return m_buttons[size_t(b)]->isEnabled(); }

void DbNavigator::updateButtons()
{
    // All start false, so a missing or closed cursor disables every button.
    std::array<bool, ButtonCount> on{};
    if (m_cursor && m_cursor->isOpen()) {
        const TableCursor &c = *m_cursor;
        const bool editing = c.state() == TableCursor::State::Edit || c.state() == TableCursor::State::Insert;
        const bool hasRow = !c.isEmpty();
        // Example: at the first row bof() is true, which disables First and Prior, while Next and
        // Last stay enabled unless eof() is also true.
        on[First] = on[Prior] = hasRow && !c.bof();
        on[Next] = on[Last] = hasRow && !c.eof();
        on[Insert] = true;
        on[Delete] = hasRow;
        on[Edit] = hasRow && !editing;
        on[Post] = on[Cancel] = editing;
        on[Refresh] = true;
    }
    for (int i = 0; i < ButtonCount; ++i)
        m_buttons[size_t(i)]->setEnabled(on[size_t(i)]);
}

bool DbNavigator::act(Button b, bool &declined)
{
    TableCursor &c = *m_cursor;
    // What is typed in the bound controls belongs to the row before it is posted or left.
    if (b != Cancel && b != Delete && !FieldLink::updateRecord(&c))
        return false;
    const bool leaves = b == First || b == Prior || b == Next || b == Last || b == Insert || b == Refresh;
    // A new row nobody wrote into is dropped, never posted.
    if (b == Post && c.state() == TableCursor::State::Insert && !c.isModified())
        b = Cancel;
    return reportErrors([&] {
        // The row being edited is settled by the cursor's own rule before the navigator
        // leaves it (posted with its changes, dropped when untouched).
        if (leaves)
            postPendingEdit(&c);
        // These checks run inside reportErrors, so a check that throws ends the lambda before the
        // action, and the error is shown.
        if (b == Insert || b == Delete || b == Edit || b == Post)
            checkChange(&c);
        if (b == Insert)
            checkInsert(&c);
        if (b == Delete) {
            if (m_deleteGuard)
                m_deleteGuard();
            if (m_confirmDelete && !dialogs().confirm("Delete record?")) {
                // The lambda returns normally, so act still reports success: click emits clicked
                // and runs the hook, but returns false.
                declined = true;
                return;
            }
        }
        const auto action = [&] {
            switch (b) {
            case First: c.first(); break;
            case Prior: c.prior(); break;
            case Next: c.next(); break;
            case Last: c.last(); break;
            case Insert: c.insert(); break;
            case Delete: c.remove(); break;
            case Edit: c.edit(); break;
            case Post: c.post(); break;
            case Cancel: c.cancel(); break;
            case Refresh: c.refresh(); break;
            }
        };
        // Without a before hook, the cursor call runs on its own.
        if (!m_before) {
            action();
        } else if (b == Delete || b == Post) {
            // The rule's writes and the action's are stored together or not at all.
            UnitOfWork(c.database(), {&c}).run([&] {
                m_before(b);
                action();
            });
        } else {
            // For the other buttons, the rule and the action are not stored as one unit.
            m_before(b);
            action();
        }
    });
}

bool DbNavigator::click(Button b)
{
    // A disabled button is refused even when click is called from code.
    if (!m_cursor || !isButtonEnabled(b))
        return false;
    // Unlike act's leaves, this set includes Delete, since deleting also leaves the row in hand.
    const bool leaves = b != Edit && b != Post && b != Cancel;
    if (leaves && m_beforeLeave && !m_beforeLeave()) {
        updateButtons();
        return false;
    }
    bool declined = false;
    const bool ok = act(b, declined);
    // Runs whether or not the action succeeded, since a failed action may still have changed the
    // cursor's state.
    updateButtons();
    if (!ok)
        return false;
    emit clicked(b);
    if (m_hook)
        m_hook(b);
    return !declined;
}

} // namespace tamsel
