#pragma once
// The skin screen, "Change Program Skin.": a drop-down of the skins the engine finds; the
// choice is applied to every screen at once, kept in the settings file ([STARTUP] SKIN)
// for the next start, and the screen closes.  The first entry is the command "Skins
// directory...": the skins folder is read again, its first skin applied and the list
// refilled with the command first.

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace tamsel {

class Database;

class Tskinchange : public QDialog {
    Q_OBJECT
public:
    Tskinchange(Database &db, QWidget *parent = nullptr);
    explicit Tskinchange(QWidget *parent = nullptr);

    static constexpr const char *NoSkinsText = "No skins available";
    static constexpr const char *SkinsDirectoryText = "Skins directory...";

    // Fills the drop-down with the skins found (each showing does).
    void FormShow();
    // Applies and stores the drop-down's choice, then closes the screen.
    void sComboBox1Change();

    QLabel *sLabel1 = nullptr;
    QComboBox *sComboBox1 = nullptr;
    QPushButton *sBitBtn1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_handled = false;    // one change a showing (a pick and its Enter are one)
};

} // namespace tamsel
