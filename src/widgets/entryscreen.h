#pragma once
// What every data-entry screen does alike: a fixed-size modal window, centred when first
// shown; its frame (the body under a title line, the information bar across the bottom); its
// reports over its own cursors; a navigator that beeps after its moves and deletes and puts the focus on the first
// field after an insert; a find that switches the table to an index, asks for the first
// characters in an input box and lands on the nearest row; "&Close" that posts what is
// being edited and hides the screen (a post the store refuses keeps the screen open with the
// entry in hand); Esc and the close box close as "&Close" does.

#include "data/tablecursor.h"
#include <QDialog>
#include <QMargins>
#include <QPointer>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tamsel {

class DbNavigator;
class InfoBar;
namespace reports {
class Report;
class ScreenReports;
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
    // outlive the screen's reports).
    void useReports(Database &db, std::initializer_list<TableCursor *> cursors);
    reports::ScreenReports *screenReports() const { return m_reports.get(); }
    // Where the screen's reports go; by default the output options, the status window and
    // the chosen destination.  Tests put their own in.
    using ReportRunner = std::function<void(const reports::Report &)>;
    void setReportRunner(ReportRunner runner);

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
    };
    // The input box, then the nearest row to the key in capitals without trailing blanks;
    // a cancelled or empty find lands on the first row.  False when nothing was done.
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
};

} // namespace tamsel
