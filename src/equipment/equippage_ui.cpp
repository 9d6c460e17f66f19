/*
 * Shared building blocks for the equipment screen's tabs. A derived page calls pageLayout first,
 * which places the title line. It then uses fieldGrid, fieldLabel and withQuickButton for its
 * fields, makeNavigator before navigatorRow, and addGrid for its grid. makeNavigator and addGrid
 * store what they make in the members the accessors return, so the last one made is the one
 * returned. fieldLinkOf and labelName let a label give its field's name to errors.
 */
#include "equipment/equippage_ui.h"
#include "admin/RecNoLbl.h"
#include "app/dialogs.h"
#include "app/settings.h"
#include "widgets/controlrules.h"
#include "equipment/equipscrn.h"
#include "widgets/dbcheckbox.h"
#include "widgets/dbdateedit.h"
#include "widgets/dbedit.h"
#include "widgets/dbgrid.h"
#include "widgets/dblookupcombo.h"
#include "widgets/dbmemo.h"
#include "widgets/dbnavigator.h"
#include "widgets/fieldlink.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamsel {

// Tries each data-aware control type in turn. Any other widget, or null, yields null.
FieldLink *fieldLinkOf(QWidget *control)
{
    if (auto *e = qobject_cast<DbEdit *>(control))
        return &e->link();
    if (auto *d = qobject_cast<DbDateEdit *>(control))
        return &d->link();
    if (auto *m = qobject_cast<DbMemo *>(control))
        return &m->link();
    if (auto *c = qobject_cast<DbLookupCombo *>(control))
        return &c->link();
    if (auto *b = qobject_cast<DbCheckBox *>(control))
        return &b->link();
    return nullptr;
}

// Strips trailing colons and dollar signs with the spaces around them, then turns Qt's doubled
// "&&" back into one "&". For example, "Purchase Price $ : " gives "Purchase Price".
QString labelName(const QString &label)
{
    QString name = label.trimmed();
    while (name.endsWith(u':') || name.endsWith(u'$'))
        name = name.chopped(1).trimmed();
    return name.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

EquipPage::EquipPage(Tequipmentscreen &screen, EquipTab tab)
    : QWidget(&screen), m_screen(screen), m_identity(equipTabIdentity(tab))
{
    setObjectName(m_identity.pageName);
}

TableCursor *EquipPage::table(const QString &name) const { return m_screen.table(name); }

QVBoxLayout *EquipPage::pageLayout()
{
    auto *layout = new QVBoxLayout(this);
    // A tab with an empty title (Issued and Closed PM's) gets no title line. m_title then stays
    // null, which retitle and shown both check.
    if (!m_identity.title.isEmpty()) {
        // The line starts with an empty description; retitle fills in the machine's description
        // later.
        m_title = m_screen.makeTitle(equipTabTitle(m_identity, QString()), this);
        m_title->setObjectName(m_identity.titleName);
        layout->addWidget(m_title);
    }
    return layout;
}

QGridLayout *EquipPage::fieldGrid(QVBoxLayout *layout)
{
    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(8);
    layout->addLayout(grid);
    return grid;
}

QHBoxLayout *EquipPage::withQuickButton(QWidget *list, ScreenId opens, int selector, Right right)
{
    auto *cell = new QHBoxLayout;
    cell->setSpacing(4);
    cell->addWidget(list);
    cell->addWidget(m_screen.addQuickButton(opens, selector, right));
    cell->addStretch();
    return cell;
}

void EquipPage::retitle(const QString &description)
{
    if (m_title)
        m_title->setText(equipTabTitle(m_identity, description));
}

void EquipPage::shown()
{
    if (m_title)
        m_screen.rebuildTitles();
}

bool EquipPage::postPending()
{
    // Stops at the first cursor whose post is refused, so the cursors after it are left unposted.
    for (TableCursor *c : m_posts)
        if (!EntryScreen::postIfEditing(c))
            return false;
    return true;
}

void EquipPage::makeNavigator(TableCursor *cursor, int number, QWidget *firstField, std::function<void()> inserted,
                              std::function<void()> moved)
{
    // The counter and the navigator share the number, as in RecNoLabel2 and sDBNavigator2.
    m_recNo = TRecNoLabel::framed(cursor, this, QString("RecNoLabel%1").arg(number));
    m_recNo->setFixedSize(260, 24);
    m_navigator = new DbNavigator(cursor, this);
    m_navigator->setObjectName(QString("sDBNavigator%1").arg(number));
    EntryScreen::hookNavigator(m_navigator, firstField, std::move(inserted), std::move(moved));
}

QHBoxLayout *EquipPage::navigatorRow()
{
    auto *row = new QHBoxLayout;
    row->addWidget(m_recNo);
    row->addWidget(m_navigator);
    row->addStretch();
    return row;
}

DbGrid *EquipPage::addGrid(TableCursor *cursor, int number, const QList<GridColumn> &columns, GridUse use)
{
    m_grid = new DbGrid(this);
    m_grid->setObjectName(QString("sDBGrid%1").arg(number));
    m_grid->bind(cursor);
    m_grid->setColumns(columns);
    // A display-only grid is disabled outright, so it takes neither clicks nor keys.
    m_grid->setEnabled(use == GridUse::PicksRows);
    return m_grid;
}

void EquipPage::attachFile(TableCursor *cursor, const QString &field)
{
    const QString path = dialogs().openFile(QStringLiteral("Open"), appPaths().attachDir, QString());
    // An empty path leaves the row untouched and does not open the cursor for editing.
    if (path.isEmpty())
        return;
    writeThenRun(cursor, [&] { appendAttachment(*cursor, field, path); });
}

QLabel *EquipPage::fieldLabel(const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text, this);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(buddy);
    // Only data-aware controls get the label's name, which is used when their field refuses the
    // typed text.
    if (FieldLink *link = fieldLinkOf(buddy))
        link->setLabel(labelName(text));
    return label;
}

} // namespace tamsel
