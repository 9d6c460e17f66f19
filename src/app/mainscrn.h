#pragma once
// The main screen: the hub of the program.  It shows the notice board, the date, the
// version, the database, the user and a running clock, and offers every other screen
// through its menu and picture buttons, each behind the access gate.

#include "app/access.h"
#include <QMainWindow>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;

namespace tamsel {

class Database;
class NoticeLines;
class Tloginscreen;

class Tmainscreen : public QMainWindow {
    Q_OBJECT
public:
    // Creating the screen builds the notice board and opens the tables it keeps.
    explicit Tmainscreen(Database &db, QWidget *parent = nullptr);
    ~Tmainscreen() override;

    Database &database() const { return m_db; }
    void setLoginScreen(Tloginscreen *login) { m_login = login; }
    // Whether the login screen is shown when the window is first shown (on by default).
    void setLoginOnFirstShow(bool on) { m_loginOnShow = on; }
    // What ending the program means (tests put their own in).
    void setTerminate(std::function<void()> fn) { m_terminate = std::move(fn); }

    QStringList noticeLines() const;

public slots:
    // A command of the command table, by its handler name ("sBitBtn10Click").
    void runCommand(const QString &handler);
    void Timer1Timer();
    void Help1Click();
    void CompactDatabase1Click();
    void sBitBtn1Click();    // "&Close"
    void sBitBtn12Click();   // "Log In"
    void sBitBtn13Click();   // "Log out"
    // A code scanned or typed into "Scan or type a code" and Enter: its machine on the
    // equipment screen or its item on the inventory screen, opened as their buttons open them.
    void openScannedCode(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildMenu();
    void buildContents();
    // Without a skin the main screen draws in its own colours; under a skin the skin's rules
    // for it (#client, its buttons, labels and panels) apply instead.
    void useOwnColours(bool own);
    QToolButton *pictureButton(QWidget *parent, Handler handler, int x, int y);
    void buildNotice();
    void compactDatabase();
    void backUpDatabase();
    void terminate();
    void guarded(const std::function<void()> &fn);

    Database &m_db;
    std::unique_ptr<AccessGate> m_gate;
    Tloginscreen *m_login = nullptr;
    bool m_loginOnShow = true;
    bool m_shown = false;
    std::function<void()> m_terminate;

    QComboBox *noticebox = nullptr;
    QLineEdit *m_scanBox = nullptr;
    NoticeLines *m_noticeModel = nullptr;
    QLabel *sLabel1 = nullptr;
    QLabel *sLabel2 = nullptr;
    QLabel *sPanel1 = nullptr;
    QLabel *sPanel2 = nullptr;
    QLabel *sPanel3 = nullptr;
    QLabel *sPanel4 = nullptr;
    QTimer *Timer1 = nullptr;
    QWidget *m_client = nullptr;
    QLabel *m_caption = nullptr;
    int m_ownColours = -1;   // not yet set
};

} // namespace tamsel
