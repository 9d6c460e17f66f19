#pragma once
// The login screen: user name and password, "Accept" and "Cancel".  Shown modally by the
// main screen at start and on "Log In".  "Cancel" ends the program; the close box only
// closes the screen, leaving the user and rights as they were.

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;

namespace tamsel {

class Database;

class Tloginscreen : public QDialog {
    Q_OBJECT
public:
    explicit Tloginscreen(Database &db, QWidget *parent = nullptr);

    QLineEdit *userNameEdit() const { return getusername; }
    QLineEdit *passwordEdit() const { return getpassword; }
    // What "Cancel" does: end the program (tests put their own in).
    void setTerminate(std::function<void()> fn) { m_terminate = std::move(fn); }

public slots:
    void sBitBtn1Click();   // Accept
    void sBitBtn2Click();   // Cancel

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void loadPicture(QLabel *label, const QString &file, const QColor &fallback);

    Database &m_db;
    QLineEdit *getusername;
    QLineEdit *getpassword;
    QLabel *m_left;
    QLabel *m_right;
    std::function<void()> m_terminate;
};

} // namespace tamsel
