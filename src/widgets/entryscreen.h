#pragma once
// What every data-entry screen does alike: a fixed-size modal window, centred when first
// shown; its frame (the body under a title line, the information bar across the bottom); its
// reports over its own cursors; a navigator that beeps after its moves and deletes and puts the focus on the first
// field after an insert; a find that switches the table to an index, asks for the first
// characters in an input box and lands on the nearest row; "&Close" that posts what is
// being edited and hides the screen (a post the store refuses keeps the screen open with the
// entry in hand); Esc and the close box close as "&Close" does; the row of the record
// counter and the navigator; the report buttons the catalogue gives the screen.

#include "data/tablecursor.h"
#include <QDialog>
#include <QMargins>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tamsel {

class DbNavigator;
class InfoBar;
class TRecNoLabel;
namespace reports {
struct Report;
class ScreenReports;
enum class Screen;
} // namespace reports

class EntryScreen : public QDialog {
    Q_OBJECT
public:
    EntryScreen(const QString &name, const QString &caption, QSize size, QWidget *parent);
    ~EntryScreen() override;

    // The frame: the body (with these margins and spacing; -1 the style's) under the title
    // line (none when empty), and the information bar across the bottom of the window (named infoBarName when
    // given).  Returns the body for the screen to fill.
    QVBoxLayout *makeFrame(const QString &title, QMargins margins, int spacing = -1,
                           const QString &infoBarName = QString());
    QLabel *titleLine() const { return m_title; }
    InfoBar *infoBar() const { return m_infoBar; }

    // The screen's reports: the catalogue's reports by name over these cursors (which must
    // outlive the screen's reports).  Given the screen the catalogue names, its report
    // buttons are the catalogue's starters on that screen, and the row being typed on the
    // first cursor is posted before a report runs.
    void useReports(Database &db, std::initializer_list<TableCursor *> cursors);
    void useReports(Database &db, reports::Screen screen, const std::vector<TableCursor *> &cursors);
    reports::ScreenReports *screenReports() const { return m_reports.get(); }
    // Where the screen's reports go; by default the output options, the status window and
    // the chosen destination.  Tests put their own in (before or after useReports).
    using ReportRunner = std::function<void(const reports::Report &)>;
    void setReportRunner(ReportRunner runner);
    // What a report button starts, by the report's catalogue name; by default the report
    // over the screen's cursors, handed to the runner.  Tests put their own in.
    using ReportStarter = std::function<void(const QString &name)>;
    void setReportStarter(ReportStarter starter) { m_reportStarter = std::move(starter); }

    // The caption the catalogue gives the report `name` on this screen (empty: not here).
    QString reportCaption(const QString &name) const;
    // A button for each report the catalogue starts from this screen without parameter
    // boxes, in the order of their components: the catalogue's caption, enabled when the
    // report is available, not a default button; a click prints it (printReport).  The
    // buttons take `names` in order; one past them is named by its report's name.
    std::vector<QPushButton *> reportButtons(const QStringList &names, TableCursor *postsFirst = nullptr,
                                             QWidget *parent = nullptr);
    // The same reports as actions (the items of a menu bar), in the same order.
    std::vector<QAction *> reportActions(TableCursor *postsFirst = nullptr);
    // Prints the report `name`: the row being typed on postsFirst (by default the first of
    // the report cursors) is posted first (refused: its error, nothing printed), then the
    // report starts, named in a refusal by `caption` (by default the catalogue's).
    void printReport(const QString &name, const QString &caption = QString(), TableCursor *postsFirst = nullptr);

    // The row under a screen's fields: the record counter (RecNoLabel1) and the navigator
    // (sDBNavigator1) over `cursor`, hooked with hookNavigator (the focus on firstField
    // after an insert), then `extra` (the finds).  RowEnd::Close ends the row with a stretch
    // and "&Close"; Centred puts the row between two stretches.
    enum class RowEnd { Close, Centred };
    struct NavigatorRow {
        QHBoxLayout *layout = nullptr;
        TRecNoLabel *counter = nullptr;
        DbNavigator *navigator = nullptr;
        QPushButton *close = nullptr;   // RowEnd::Close
    };
    NavigatorRow navigatorRow(TableCursor *cursor, QWidget *firstField, std::initializer_list<QWidget *> extra = {},
                              RowEnd end = RowEnd::Close, QWidget *parent = nullptr);

    // The cursors "&Close" posts, in order.
    void setClosePosts(std::initializer_list<TableCursor *> cursors)
    {
        m_closePosts.clear();
        for (TableCursor *c : cursors)
            m_closePosts.emplace_back(c);
    }
    // After the navigator's own action: beep after moves and deletes, then `moved`; after an
    // insert `inserted`, then the focus on firstField.
    static void hookNavigator(DbNavigator *navigator, QWidget *firstField, std::function<void()> inserted = {},
                              std::function<void()> moved = {});

    struct Find {
        QString index;        // the index the find switches to (and stays on)
        QString keyField;     // the index's key field
        QString caption;      // the input box's caption
        QString prompt;       // and prompt
        enum class Trim { TrailingBlanks, BothEnds } trim = Trim::TrailingBlanks;   // the key's blanks taken off
    };
    // What is typed is posted first (refused: nothing more is done); then the table switches
    // to the find's index (none: it stays on its own), the input box asks for the key, and the
    // table lands on the nearest row to the key in capitals without trailing blanks (or blanks
    // at either end); a cancelled or empty find lands on the first row.  False when an error
    // was shown.
    static bool findByKey(TableCursor *cursor, const Find &find);

    // Writes what is typed in the controls bound to the cursor and posts it if a row is being
    // edited or inserted (postPendingEdit: through the cursor's post rule; a new row nobody
    // wrote into is dropped); false (after the error box) when refused, the edit kept.
    static bool postIfEditing(TableCursor *cursor);

    // "&Close": posts every pending edit, then hides the screen.  False when a post was
    // refused (the screen stays, with the entry in hand).
    bool closeScreen();
    void reject() override;

    // A title label in the screen's style, and the "&Close" button wired to closeScreen().
    QLabel *makeTitle(const QString &text, QWidget *parent = nullptr);
    QPushButton *makeCloseButton(QWidget *parent = nullptr);

protected:
    // What "&Close" posts before the screen hides: by default the cursors of setClosePosts,
    // in order.  False when a post was refused (its error has been shown).
    virtual bool postPending();
    void showEvent(QShowEvent *e) override;
    // Runs each time the screen is shown (before it appears).
    virtual void screenShown() {}

private:
    std::vector<QPointer<TableCursor>> m_closePosts;
    bool m_centred = false;
    QLabel *m_title = nullptr;
    InfoBar *m_infoBar = nullptr;
    std::unique_ptr<reports::ScreenReports> m_reports;
    std::optional<reports::Screen> m_reportScreen;
    QPointer<TableCursor> m_reportPosts;
    ReportRunner m_reportRunner;
    ReportStarter m_reportStarter;
};

} // namespace tamsel
