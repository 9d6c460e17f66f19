#pragma once
// What every data-entry screen does alike: a fixed-size modal window, centred when first
// shown; a navigator that beeps after its moves and deletes and puts the focus on the first
// field after an insert; a find that switches the table to an index, asks for the first
// characters in an input box and lands on the nearest row; "&Close" that posts what is
// being edited and hides the screen (a post the store refuses keeps the screen open with the
// entry in hand); Esc and the close box close as "&Close" does.

#include "data/tablecursor.h"
#include <QDialog>
#include <QPointer>
#include <initializer_list>
#include <vector>

class QLabel;
class QPushButton;

namespace tamsel {

class DbNavigator;
class InfoBar;

class EntryScreen : public QDialog {
    Q_OBJECT
public:
    EntryScreen(const QString &name, const QString &caption, QSize size, QWidget *parent);

    // The cursors "&Close" posts, in order.
    void setClosePosts(std::initializer_list<TableCursor *> cursors)
    {
        m_closePosts.clear();
        for (TableCursor *c : cursors)
            m_closePosts.emplace_back(c);
    }
    // After the navigator's own action: beep after moves and deletes, focus on firstField
    // after an insert.
    void hookNavigator(DbNavigator *navigator, QWidget *firstField);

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
    // edited or inserted; false (after the error box) when refused, the edit kept.
    static bool postIfEditing(TableCursor *cursor);

    // "&Close": posts every pending edit, then hides the screen.  False when a post was
    // refused (the screen stays, with the entry in hand).
    bool closeScreen();
    void reject() override;

    // A title label in the screen's style, and the "&Close" button wired to closeScreen().
    QLabel *makeTitle(const QString &text, QWidget *parent = nullptr);
    QPushButton *makeCloseButton(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *e) override;
    // Runs each time the screen is shown (before it appears).
    virtual void screenShown() {}

private:
    std::vector<QPointer<TableCursor>> m_closePosts;
    bool m_centred = false;
};

} // namespace tamsel
