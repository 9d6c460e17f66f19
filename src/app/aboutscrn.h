#pragma once
// The three about screens of the main screen's "A&Bout" menu: the author's ("About Me!"),
// the maker's (its name and place, the licence agreement, the program's version listing)
// and the program's ("About Tamsel.").  Each is a fixed window shown modally and closed by
// its "Close" button; none changes any data.  A link opens its address in the desktop's
// browser or mail program (OpenDocument); a failure is shown in the error box.

#include "app/versioninfo.h"
#include <QDialog>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tamsel {

class Database;

// A fixed, modal window with a "Close" button (sBitBtn1) at the bottom right.
class AboutWindow : public QDialog {
    Q_OBJECT
public:
    QPushButton *sBitBtn1 = nullptr;

protected:
    AboutWindow(const QString &objectName, const QString &caption, QSize size, QWidget *parent);
    // A label showing a link; a click opens its address.
    QLabel *linkLabel(const QString &text, const QString &address, const QString &objectName);
    void finish(QLayout *body);
};

class Taboutmescreen : public AboutWindow {
    Q_OBJECT
public:
    Taboutmescreen(Database &db, QWidget *parent = nullptr);
    explicit Taboutmescreen(QWidget *parent = nullptr);
};

class Taboutscreen : public AboutWindow {
    Q_OBJECT
public:
    static constexpr const char *Caption = "Brankel Software - Port Adley";

    Taboutscreen(Database &db, QWidget *parent = nullptr);
    explicit Taboutscreen(QWidget *parent = nullptr);

    // The information the listing reads (the program's own unless a test gives another).
    void setVersionInfo(std::vector<VersionEntry> info) { m_info = std::move(info); }
    // Appends the version listing and sets SN (each showing does).
    void FormShow();

    QLabel *name = nullptr;
    QLabel *SN = nullptr;
    QLabel *Version = nullptr;
    QGroupBox *programInformation = nullptr;
    QPlainTextEdit *licence = nullptr;
    QPlainTextEdit *versionListing = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::vector<VersionEntry> m_info;
};

class Taboutprogram : public AboutWindow {
    Q_OBJECT
public:
    Taboutprogram(Database &db, QWidget *parent = nullptr);
    explicit Taboutprogram(QWidget *parent = nullptr);
};

// The licence agreement the maker's screen shows.
QString licenceAgreementText();

} // namespace tamsel
