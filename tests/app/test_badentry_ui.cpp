// Every data-entry screen offscreen, typed into as a careless user would: a text longer than
// its field, letters in number fields, a date that does not exist, then posted.  Nothing
// crashes, and each value is either stored as its field defines (a text cut to its width, a
// number or nothing, a real date or nothing) or the post is refused with a message.
#include <gtest/gtest.h>
#include "../widgets/widgetfixture.h"
#include "admin/INCIDENTSCRN.h"
#include "admin/companyscrn.h"
#include "admin/dailylogscrn.h"
#include "admin/employeescrn.h"
#include "admin/picklistscrn.h"
#include "app/helpers.h"
#include "app/session.h"
#include "data/schema.h"
#include "equipment/equipscrn.h"
#include "equipment/workreqscrn.h"
#include "stores/inventoryscrn.h"
#include "stores/supplierscrn.h"
#include "widgets/dbedit.h"
#include "widgets/dbmemo.h"
#include "widgets/dbnavigator.h"

#include <QRegularExpression>
#include <functional>
#include <memory>

using namespace tamsel;
using tamsel::test::WidgetFixture;

namespace {

struct ScreenCase {
    const char *name;
    std::function<std::unique_ptr<QWidget>(Database &, QWidget *)> make;
};

template <class Screen>
ScreenCase screenCase(const char *name)
{
    return {name, [](Database &db, QWidget *parent) -> std::unique_ptr<QWidget> {
                return std::make_unique<Screen>(db, parent);
            }};
}

// What a careless user types into a field of this kind.
QString carelessText(const FieldDef &def)
{
    switch (def.type) {
    case FieldType::Text: return QString(def.width + 12, u'W');
    case FieldType::Memo: return QString(400, u'M');
    case FieldType::Integer: case FieldType::Float: case FieldType::Currency: return QStringLiteral("abc");
    case FieldType::Date: case FieldType::DateTime: return QStringLiteral("13/45/2026");
    default: return QStringLiteral("xyz");
    }
}

// Whether a posted value is one its field can hold.
void expectHeldAsDefined(const Field &field, const FieldDef &def)
{
    const QString v = field.asString();
    SCOPED_TRACE(qPrintable(def.name + QStringLiteral(" = ") + v.left(40)));
    switch (def.type) {
    case FieldType::Text:
        EXPECT_LE(v.size(), def.width);
        break;
    case FieldType::Integer: case FieldType::Float: case FieldType::Currency:
        EXPECT_FALSE(v.contains(QRegularExpression(QStringLiteral("[a-z]"))));
        break;
    case FieldType::Date:
        EXPECT_TRUE(field.isNull() || v.trimmed().isEmpty() || IsValidDateText(v));
        break;
    default:
        break;
    }
}

bool usable(QWidget *w) { return w->isVisible() && w->isEnabled(); }

// Inserts a row with the navigator, types carelessly into every control of the screen bound to
// its cursor (with textsOnly, into the text fields alone) and posts.  Returns the fields typed.
int enterAndPost(QWidget &screen, DbNavigator &nav, ScriptedDialogs &dlg, bool textsOnly)
{
    TableCursor *cursor = nav.cursor();
    if (!usable(&nav) || !cursor || !nav.click(DbNavigator::Insert))
        return 0;
    dlg.clear();
    std::vector<const FieldDef *> fields;
    auto type = [&](QWidget *control, FieldLink &link) {
        const FieldDef *def = link.fieldDef();
        if (link.cursor() != cursor || !usable(control) || link.isReadOnly() || !def
            || (textsOnly && def->type != FieldType::Text && def->type != FieldType::Memo))
            return;
        control->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(control, carelessText(*def));
        fields.push_back(def);
    };
    for (DbEdit *e : screen.findChildren<DbEdit *>())
        if (!e->isReadOnly())
            type(e, e->link());
    for (DbMemo *m : screen.findChildren<DbMemo *>())
        if (!m->isReadOnly())
            type(m, m->link());
    const bool posted = nav.click(DbNavigator::Post) && cursor->state() == TableCursor::State::Browse;
    if (posted) {
        for (const FieldDef *def : fields)
            expectHeldAsDefined(cursor->field(def->name), *def);
    } else {
        EXPECT_FALSE(dlg.shown.empty()) << "a refused post says why";
        nav.click(DbNavigator::Cancel);
    }
    return int(fields.size());
}

} // namespace

TEST(CarelessEntry, EveryScreenStoresAsItsFieldsDefineOrRefusesWithAMessage)
{
    const ScreenCase cases[] = {
        screenCase<Tsupplierscreen>("suppliers"),       screenCase<Tinventoryscreen>("inventory"),
        screenCase<Temployeescreen>("employees"),       screenCase<Tcompanyscreen>("company"),
        screenCase<Tdailylogscreen>("daily log"),       screenCase<Tincidentscreen>("incidents"),
        screenCase<Tpicklistscreen>("pick lists"),      screenCase<Tworrequestscreen>("work requests"),
        screenCase<Tequipmentscreen>("equipment"),
    };
    for (const ScreenCase &c : cases) {
        SCOPED_TRACE(c.name);
        WidgetFixture f;
        resetSession();
        std::unique_ptr<QWidget> screen = c.make(*f.t.db, nullptr);
        screen->show();
        QApplication::setActiveWindow(screen.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
        int typed = 0;
        // Everything careless at once, then the long texts alone: a refused number or date
        // must not hide how a text is kept.
        for (DbNavigator *nav : screen->findChildren<DbNavigator *>())
            for (const bool textsOnly : {false, true})
                typed += enterAndPost(*screen, *nav, f.dlg, textsOnly);
        EXPECT_GT(typed, 0) << "no field of the screen was typed into";
        screen->close();
    }
}
