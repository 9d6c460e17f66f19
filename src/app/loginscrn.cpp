/*
 * A login dialog built from fixed geometry: a banner, two pictures, two capital-only fields, and
 * Accept and Cancel buttons. Each showing reloads the pictures, empties both fields and focuses
 * the user name. Accept passes the typed texts to login with the shared Database and the program's
 * dialogs, and closes the dialog as accepted when login succeeds. Cancel rejects the dialog and
 * then runs the terminate function. Enter and Escape are swallowed, so only the buttons or the
 * close box end the dialog.
 */
#include "app/loginscrn.h"
#include "app/access.h"
#include "app/dialogs.h"
#include "app/helpers.h"
#include "app/settings.h"
#include "data/database.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

namespace tamsel {

namespace {

// Turns every typed or pasted letter into a capital.
class CapitalsValidator : public QValidator {
public:
    using QValidator::QValidator;
    // The input is upper-cased in place and always judged Acceptable, so nothing typed or pasted
    // is refused; only its case changes.
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

Tloginscreen::Tloginscreen(Database &db, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_db(db),
      m_terminate([] { QCoreApplication::exit(0); })
{
    setObjectName(QStringLiteral("loginscreen"));
    setWindowTitle(QStringLiteral("Tamsel.  Login to System."));
    setFixedSize(506, 266);
    setModal(true);

    auto *banner = new QLabel(QStringLiteral("Tamsel"), this);
    banner->setObjectName(QStringLiteral("sLabel3"));
    banner->setGeometry(0, 0, 506, 52);
    banner->setAlignment(Qt::AlignCenter);
    QFont bf(QStringLiteral("Palatino Linotype"));
    bf.setStyleHint(QFont::Serif);
    bf.setPixelSize(34);
    bf.setItalic(true);
    bf.setBold(true);
    banner->setFont(bf);
    banner->setStyleSheet(QStringLiteral(
        "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2d5fa8, stop:1 #12305e); color: white;"));

    m_left = new QLabel(this);
    m_left->setObjectName(QStringLiteral("Image1"));
    m_left->setGeometry(10, 62, 120, 150);
    m_left->setAlignment(Qt::AlignCenter);
    m_right = new QLabel(this);
    m_right->setObjectName(QStringLiteral("Image2"));
    m_right->setGeometry(376, 62, 120, 150);
    m_right->setAlignment(Qt::AlignCenter);

    QFont fieldFont(QStringLiteral("Consolas"));
    fieldFont.setStyleHint(QFont::Monospace);
    fieldFont.setPixelSize(14);

    auto *userLabel = new QLabel(QStringLiteral("User Name  : "), this);
    userLabel->setObjectName(QStringLiteral("sLabel1"));
    userLabel->setGeometry(140, 78, 226, 18);
    getusername = new QLineEdit(this);
    getusername->setObjectName(QStringLiteral("getusername"));
    getusername->setGeometry(140, 98, 226, 26);
    getusername->setFont(fieldFont);
    getusername->setValidator(new CapitalsValidator(getusername));

    auto *passLabel = new QLabel(QStringLiteral("Enter Password : "), this);
    passLabel->setObjectName(QStringLiteral("sLabel2"));
    passLabel->setGeometry(140, 134, 226, 18);
    getpassword = new QLineEdit(this);
    getpassword->setObjectName(QStringLiteral("getpassword"));
    getpassword->setGeometry(140, 154, 226, 26);
    getpassword->setFont(fieldFont);
    getpassword->setEchoMode(QLineEdit::Password);
    // Every character shows as "#" (35), whatever the style's own mask is.
    getpassword->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 35; }"));
    // The password is upper-cased as well, so its letters reach login as capitals whatever case
    // was typed.
    getpassword->setValidator(new CapitalsValidator(getpassword));
    userLabel->setBuddy(getusername);
    passLabel->setBuddy(getpassword);

    auto *accept = new QPushButton(QStringLiteral("Accept"), this);
    accept->setObjectName(QStringLiteral("sBitBtn1"));
    accept->setGeometry(140, 222, 106, 32);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("sBitBtn2"));
    cancel->setGeometry(260, 222, 106, 32);
    // Neither button answers Enter or Escape.
    for (QPushButton *b : {accept, cancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(accept, &QPushButton::clicked, this, &Tloginscreen::sBitBtn1Click);
    connect(cancel, &QPushButton::clicked, this, &Tloginscreen::sBitBtn2Click);
    setTabOrder(getusername, getpassword);
    setTabOrder(getpassword, accept);
    setTabOrder(accept, cancel);
}

// The first folder where the file exists and loads wins. Empty folder entries, such as an unset
// exe folder, are skipped.
void Tloginscreen::loadPicture(QLabel *label, const QString &file, const QColor &fallback)
{
    // The pictures are looked for in the working folder, beside the executable, then in the
    // pictures folder that ships with the program.
    QPixmap pm;
    for (const QString &dir : {QDir::currentPath() + QLatin1Char('/'), appPaths().exeDir, appPaths().picturesDir}) {
        if (dir.isEmpty())
            continue;
        if (QFileInfo::exists(dir + file) && pm.load(dir + file))
            break;
    }
    // With no picture, any earlier pixmap is cleared and the label shows the fallback colour
    // framed by a darker(140) shade of it, so a picture removed between showings disappears.
    if (pm.isNull()) {
        label->setPixmap(QPixmap());
        label->setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2;")
                                 .arg(fallback.name(), fallback.darker(140).name()));
    } else {
        label->setStyleSheet(QString());
        // The picture is fitted to the label keeping its proportions: a 240x200 picture in the
        // 120x150 label becomes 120x100.
        label->setPixmap(pm.scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

// This runs on every showing, so a second login starts from blank fields and freshly loaded
// pictures.
void Tloginscreen::showEvent(QShowEvent *event)
{
    loadPicture(m_right, QStringLiteral("login.png"), QColor(0x3a, 0x6e, 0xb5));
    loadPicture(m_left, QStringLiteral("onarim.jpg"), QColor(0x5b, 0x8f, 0x4a));
    getusername->clear();
    getpassword->clear();
    QDialog::showEvent(event);
    // Focus is set after the base showEvent, so the user name holds it once the window is up.
    getusername->setFocus();
}

void Tloginscreen::keyPressEvent(QKeyEvent *event)
{
    // These keys are accepted and dropped, so Escape cannot reject the dialog and Enter cannot
    // press a button.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Tloginscreen::sBitBtn1Click()
{
    try {
        // The trimmed copies only decide where focus goes after a failure; login receives the
        // untrimmed texts.
        const QString user = getusername->text().trimmed();
        const QString pass = getpassword->text().trimmed();
        if (login(m_db, getusername->text(), getpassword->text(), dialogs())) {
            accept();
            return;
        }
        // After a failed login with a blank field, focus returns to the user name; otherwise it
        // stays where it was.
        if (user.isEmpty() || pass.isEmpty())
            getusername->setFocus();
    } catch (const Error &e) {
        dialogs().error(e.text());
    }
}

void Tloginscreen::sBitBtn2Click()
{
    // The dialog is rejected first, so it closes with a Rejected result even when a test's
    // terminate function does nothing.
    reject();
    if (m_terminate)
        m_terminate();
}

} // namespace tamsel
