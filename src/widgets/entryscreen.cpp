#include "widgets/entryscreen.h"
#include "app/dialogs.h"
#include "app/helpers.h"
#include "widgets/controlrules.h"
#include "widgets/dbnavigator.h"
#include "widgets/fieldlink.h"
#include "widgets/infobar.h"
#include "reports/screenreports_ui.h"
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
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(margins);
    if (spacing >= 0)
        body->setSpacing(spacing);
    outer->addLayout(body, 1);
    if (!title.isEmpty()) {
        m_title = makeTitle(title);
        body->addWidget(m_title);
    }
    m_infoBar = new InfoBar(this);
    if (!infoBarName.isEmpty())
        m_infoBar->setObjectName(infoBarName);
    outer->addWidget(m_infoBar);
    return body;
}

void EntryScreen::useReports(Database &db, std::initializer_list<TableCursor *> cursors)
{
    m_reports = std::make_unique<reports::ScreenReports>(db, this, cursors);
}

void EntryScreen::setReportRunner(ReportRunner runner) { m_reports->setRunner(std::move(runner)); }

void EntryScreen::hookNavigator(DbNavigator *navigator, QWidget *firstField, std::function<void()> inserted,
                                std::function<void()> moved)
{
    QPointer<QWidget> first(firstField);
    navigator->setHook([first, inserted = std::move(inserted), moved = std::move(moved)](DbNavigator::Button b) {
        switch (b) {
        case DbNavigator::First:
        case DbNavigator::Prior:
        case DbNavigator::Next:
        case DbNavigator::Last:
        case DbNavigator::Delete:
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
    return reportErrors([&] {
        // What is typed and not yet posted is posted before the search moves away.
        if (!FieldLink::updateRecord(cursor))
            return;
        postPendingEdit(cursor);
        if (cursor->indexName().compare(find.index, Qt::CaseInsensitive) != 0)
            cursor->setIndex(find.index);
        cursor->setKey();
        const std::optional<QString> answer = dialogs().input(find.caption, find.prompt, QString());
        const QString key = TrimTrailing(UpperText(answer.value_or(QString())));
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
    for (const auto &c : m_closePosts)
        if (c && !postIfEditing(c))
            return false;
    return true;
}

bool EntryScreen::closeScreen()
{
    if (!postPending())
        return false;
    done(QDialog::Accepted);   // hides the screen; its tables stay open
    return true;
}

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
    close->setAutoDefault(false);
    close->setMinimumWidth(100);
    connect(close, &QPushButton::clicked, this, [this] { closeScreen(); });
    return close;
}

void EntryScreen::showEvent(QShowEvent *e)
{
    if (!e->spontaneous()) {
        screenShown();
        if (!m_centred) {
            if (QScreen *s = screen())
                move(s->availableGeometry().center() - rect().center());
            m_centred = true;
        }
    }
    QDialog::showEvent(e);
}

} // namespace tamsel
