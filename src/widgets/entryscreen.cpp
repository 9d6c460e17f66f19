/*
 * Provides the shared base of the data-entry dialogs: a fixed-size modal window centred on its
 * first programmatic show, a body layout above an information bar, report buttons and actions
 * taken from the catalogue's starters for this screen, a navigator row, a keyed find, and a close
 * that posts pending edits first. The report runner and the ScreenReports may be set in either
 * order, because whichever comes second hands the runner over. Buttons and actions all go through
 * printReport, which posts the row being typed and then calls the starter or ScreenReports::run.
 * Every close path goes through closeScreen, which asks the overridable postPending first.
 */
#include "widgets/entryscreen.h"
#include "admin/RecNoLbl.h"
#include "app/dialogs.h"
#include "app/helpers.h"
#include "widgets/controlrules.h"
#include "widgets/dbnavigator.h"
#include "widgets/fieldlink.h"
#include "widgets/infobar.h"
#include "reports/reportcatalogue.h"
#include "reports/screenreports_ui.h"
#include <QAction>
#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tamsel {

EntryScreen::EntryScreen(const QString &name, const QString &caption, QSize size, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(name);
    setWindowTitle(caption);
    setFixedSize(size);
    setModal(true);
}

EntryScreen::~EntryScreen() = default;

QVBoxLayout *EntryScreen::makeFrame(const QString &title, QMargins margins, int spacing, const QString &infoBarName)
{
    // The outer layout has no margins, so the information bar spans the full width at the bottom
    // while only the body gets the caller's margins.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(margins);
    // A negative spacing keeps the style's default spacing.
    if (spacing >= 0)
        body->setSpacing(spacing);
    // A stretch factor of 1 gives the body all the spare height, so the information bar keeps its
    // own height.
    outer->addLayout(body, 1);
    if (!title.isEmpty()) {
        m_title = makeTitle(title);
        body->addWidget(m_title);
    }
    // The information bar is created whether or not a title is given.
    m_infoBar = new InfoBar(this);
    if (!infoBarName.isEmpty())
        m_infoBar->setObjectName(infoBarName);
    outer->addWidget(m_infoBar);
    return body;
}

void EntryScreen::useReports(Database &db, std::initializer_list<TableCursor *> cursors)
{
    // This overload leaves m_reportScreen unset, so buttonReports finds nothing and reportCaption
    // gives empty text for every name.
    m_reports = std::make_unique<reports::ScreenReports>(db, this, std::vector<TableCursor *>(cursors));
    // A runner set before useReports is handed to the new ScreenReports here.
    if (m_reportRunner)
        m_reports->setRunner(m_reportRunner);
}

void EntryScreen::useReports(Database &db, reports::Screen screen, const std::vector<TableCursor *> &cursors)
{
    m_reports = std::make_unique<reports::ScreenReports>(db, this, cursors);
    if (m_reportRunner)
        m_reports->setRunner(m_reportRunner);
    m_reportScreen = screen;
    // The first cursor becomes the default that printReport posts; being a QPointer, it reads null
    // once that cursor is destroyed.
    m_reportPosts = cursors.empty() ? nullptr : cursors.front();
}

void EntryScreen::setReportRunner(ReportRunner runner)
{
    // The runner is kept so that a later useReports can hand it on as well.
    m_reportRunner = std::move(runner);
    if (m_reports)
        m_reports->setRunner(m_reportRunner);
}

QString EntryScreen::reportCaption(const QString &name) const
{
    const reports::ReportEntry *entry = reports::findReport(name);
    // The caption is empty when the report is unknown, when no screen was given, or when the
    // report has no starter on that screen.
    const reports::Starter *starter = entry && m_reportScreen ? entry->starterOn(*m_reportScreen) : nullptr;
    return starter ? starter->button : QString();
}

namespace {

// The reports the catalogue starts from `screen` without boxes, by their component.
std::vector<const reports::ReportEntry *> buttonReports(std::optional<reports::Screen> screen)
{
    // Each report is paired with its starter's component so that it can be sorted by that
    // component.
    std::vector<std::pair<int, const reports::ReportEntry *>> found;
    // Without a screen the list stays empty.
    if (screen)
        for (const reports::ReportEntry &e : reports::reportCatalogue())
            if (const reports::Starter *s = e.starterOn(*screen); s && s->boxes.empty())
                found.emplace_back(s->component, &e);
    // The sort is stable, so reports with equal components keep catalogue order: components 2, 1,
    // 2 give the second report, then the first, then the third.
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<const reports::ReportEntry *> out;
    for (const auto &f : found)
        out.push_back(f.second);
    return out;
}

} // namespace

std::vector<QPushButton *> EntryScreen::reportButtons(const QStringList &names, TableCursor *postsFirst,
                                                      QWidget *parent)
{
    std::vector<QPushButton *> buttons;
    for (const reports::ReportEntry *e : buttonReports(m_reportScreen)) {
        auto *b = new QPushButton(reportCaption(e->name), parent ? parent : this);
        // n is this button's position, so `names` supplies object names by position; with names
        // {"a"} and three reports, the buttons are named "a", then the second report's name, then
        // the third's.
        const qsizetype n = qsizetype(buttons.size());
        b->setObjectName(n < names.size() ? names.at(n) : e->name);
        b->setAutoDefault(false);
        // Availability is read once, when the button is made.
        b->setEnabled(e->available());
        // The QPointer turns a destroyed cursor into null, and printReport then falls back to the
        // first report cursor.
        QPointer<TableCursor> posts(postsFirst);
        const QString name = e->name;
        // The button's current text is passed as the caption that names the report in a refusal.
        connect(b, &QPushButton::clicked, this, [this, b, name, posts] { printReport(name, b->text(), posts); });
        buttons.push_back(b);
    }
    return buttons;
}

std::vector<QAction *> EntryScreen::reportActions(TableCursor *postsFirst)
{
    std::vector<QAction *> actions;
    for (const reports::ReportEntry *e : buttonReports(m_reportScreen)) {
        auto *a = new QAction(reportCaption(e->name), this);
        QPointer<TableCursor> posts(postsFirst);
        const QString name = e->name;
        connect(a, &QAction::triggered, this, [this, a, name, posts] { printReport(name, a->text(), posts); });
        actions.push_back(a);
    }
    return actions;
}

// An explicit postsFirst wins; otherwise the first cursor given to useReports is used, if any.
void EntryScreen::printReport(const QString &name, const QString &caption, TableCursor *postsFirst)
{
    TableCursor *posts = postsFirst ? postsFirst : m_reportPosts.data();
    // A refused post stops here, and nothing is printed.
    if (posts && !postIfEditing(posts))
        return;
    // A starter replaces the normal run entirely, and the caption goes unused.
    if (m_reportStarter) {
        m_reportStarter(name);
        return;
    }
    // With neither a starter nor reports set up, nothing happens.
    if (m_reports)
        m_reports->run(name, reports::ReportRequest::startedBy(caption.isEmpty() ? reportCaption(name) : caption));
}

EntryScreen::NavigatorRow EntryScreen::navigatorRow(TableCursor *cursor, QWidget *firstField,
                                                    std::initializer_list<QWidget *> extra, RowEnd end,
                                                    QWidget *parent)
{
    // The counter, the navigator and the close button are parented to `parent` when given, else to
    // the screen.
    QWidget *owner = parent ? parent : this;
    NavigatorRow row;
    row.layout = new QHBoxLayout;
    // Centred adds a leading stretch to match the trailing one; Close instead puts the button
    // after that trailing stretch, at the right end of the row.
    if (end == RowEnd::Centred)
        row.layout->addStretch();
    row.counter = TRecNoLabel::framed(cursor, owner);
    row.layout->addWidget(row.counter);
    row.navigator = new DbNavigator(cursor, owner);
    row.navigator->setObjectName(QStringLiteral("sDBNavigator1"));
    // The hook is installed without callbacks, so it only beeps and moves the focus.
    hookNavigator(row.navigator, firstField);
    row.layout->addWidget(row.navigator);
    for (QWidget *w : extra)
        row.layout->addWidget(w);
    row.layout->addStretch();
    if (end == RowEnd::Close) {
        row.close = makeCloseButton(owner);
        row.layout->addWidget(row.close);
    }
    return row;
}

void EntryScreen::hookNavigator(DbNavigator *navigator, QWidget *firstField, std::function<void()> inserted,
                                std::function<void()> moved)
{
    // The QPointer lets the hook skip the focus move when the first field has been deleted.
    QPointer<QWidget> first(firstField);
    navigator->setHook([first, inserted = std::move(inserted), moved = std::move(moved)](DbNavigator::Button b) {
        switch (b) {
        case DbNavigator::First:
        case DbNavigator::Prior:
        case DbNavigator::Next:
        case DbNavigator::Last:
        case DbNavigator::Delete:
            // Moves and deletes beep before `moved` runs; buttons not listed here are ignored.
            dialogs().beep();
            if (moved)
                moved();
            break;
        case DbNavigator::Insert:
            if (inserted)
                inserted();
            if (first)
                first->setFocus(Qt::OtherFocusReason);
            break;
        default:
            break;
        }
    });
}

bool EntryScreen::findByKey(TableCursor *cursor, const Find &find)
{
    // reportErrors shows any Error that is raised and turns it into a false result.
    return reportErrors([&] {
        // What is typed and not yet posted is posted before the search moves away.
        if (!FieldLink::updateRecord(cursor))
            return;
        // The row in hand is settled before the index and key change move the cursor.
        postPendingEdit(cursor);
        // The index switches only when it differs, ignoring case; an empty index keeps the current
        // one.
        if (!find.index.isEmpty() && cursor->indexName().compare(find.index, Qt::CaseInsensitive) != 0)
            cursor->setIndex(find.index);
        cursor->setKey();
        // A cancelled box yields no value, which is treated like an empty key.
        const std::optional<QString> answer = dialogs().input(find.caption, find.prompt, QString());
        const QString typed = UpperText(answer.value_or(QString()));
        // "  ab  " becomes "  AB  "; BothEnds keys "AB", and TrailingBlanks keys "  AB".
        const QString key = find.trim == Find::Trim::BothEnds ? typed.trimmed() : TrimTrailing(typed);
        // columnOf counts from zero (it gives -1 for no field), so one is added; an empty key is
        // set as a null value.
        cursor->setKeyField(cursor->columnOf(find.keyField) + 1, key.isEmpty() ? QVariant() : QVariant(key));
        cursor->gotoNearest();
    });
}

bool EntryScreen::postIfEditing(TableCursor *cursor)
{
    return writeThenRun(cursor, [cursor] { postPendingEdit(cursor); });
}

bool EntryScreen::postPending()
{
    // Destroyed cursors are skipped, and the first refusal stops the loop, so the cursors after it
    // are not posted.
    for (const auto &c : m_closePosts)
        if (c && !postIfEditing(c))
            return false;
    return true;
}

bool EntryScreen::closeScreen()
{
    // A refused post keeps the screen open with the entry in hand.
    if (!postPending())
        return false;
    done(QDialog::Accepted);   // hides the screen; its tables stay open
    return true;
}

// Esc goes through closeScreen, so the dialog ends as Accepted, or stays open when a post is
// refused.
void EntryScreen::reject() { closeScreen(); }

QLabel *EntryScreen::makeTitle(const QString &text, QWidget *parent)
{
    auto *title = new QLabel(text, parent ? parent : this);
    title->setObjectName(QStringLiteral("sLabel1"));
    title->setAlignment(Qt::AlignCenter);
    QFont f = title->font();
    f.setPointSize(14);
    f.setBold(true);
    title->setFont(f);
    title->setFrameShape(QFrame::StyledPanel);
    title->setMinimumHeight(34);
    return title;
}

QPushButton *EntryScreen::makeCloseButton(QWidget *parent)
{
    auto *close = new QPushButton(QStringLiteral("&Close"), parent ? parent : this);
    close->setObjectName(QStringLiteral("sBitBtn1"));
    // A non-auto-default button is not pressed by Enter in the screen's fields.
    close->setAutoDefault(false);
    close->setMinimumWidth(100);
    connect(close, &QPushButton::clicked, this, [this] { closeScreen(); });
    return close;
}

void EntryScreen::showEvent(QShowEvent *e)
{
    // Spontaneous shows, such as a restore from minimised, skip screenShown and centring.
    if (!e->spontaneous()) {
        screenShown();
        // Centring happens once; later shows keep wherever the window was left.
        if (!m_centred) {
            if (QScreen *s = screen())
                move(s->availableGeometry().center() - rect().center());
            m_centred = true;
        }
    }
    QDialog::showEvent(e);
}

} // namespace tamsel
