#pragma once
// Single-line entry bound to a field: DbEdit, and DbMaskEdit for texts typed into a fixed
// pattern such as a telephone number.

#include "widgets/fieldlink.h"
#include <QLineEdit>
#include <functional>

namespace tamsel {

class DbEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DbEdit(QWidget *parent = nullptr);
    DbEdit(TableCursor *cursor, const QString &fieldName, QWidget *parent = nullptr);

    // Binds the edit; a text field limits the entry to the field's width (not a password box:
    // what it stores is not what is typed).
    void bind(TableCursor *cursor, const QString &fieldName);
    FieldLink &link() { return m_link; }

    // Letters typed become capitals.
    void setCapitals(bool on) { m_capitals = on; }
    bool capitals() const { return m_capitals; }
    // Letters typed become small letters (e-mail addresses).
    void setSmallLetters(bool on) { m_smallLetters = on; }
    // Shows the field but takes no entry.
    void setReadOnly(bool readOnly);
    void setHelpText(const QString &text) { tamsel::setHelpText(this, text); }

    // An input mask in this toolkit's form; the mask's literals are stored with the text
    // and blank positions are stored as spaces.  An entry with no character typed is
    // stored as an empty field; one that leaves a required position blank is refused with
    // MaskIncompleteText.  Typing into an empty mask starts at its first position, wherever
    // it was clicked.
    void setEntryMask(const QString &mask);
    static const QString MaskIncompleteText;

    // A money field: shown as "$12,345.09"; what is typed is read without the dollar sign
    // and the thousands separators.
    void setMoney(bool on);
    // A number shown with this many decimals ("1.30" for a duration in HR.MIN, "30.00" for a
    // cost); -1, the default, shows the field's shortest form.
    void setDecimals(int decimals);
    // How the typed text is read before the field takes it (the down time's "4:15").
    void setTextReader(std::function<QString(const QString &)> reader) { m_reader = std::move(reader); }

    // Writes what was typed and not yet written; false after an error box.
    bool commit();
    // The text that is written to the field.
    virtual QString storedText() const;

protected:
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    // True when each keystroke is written at once (plain text fields).
    virtual bool writesAtOnce() const;
    // Shows the field as it stands in the row.
    virtual void showField();
    // Writes the text to be stored (commit, after the mask's check); false after an error box.
    virtual bool writeStored(const QString &stored);

private:
    void onTextEdited(const QString &text);

    FieldLink m_link;
    int m_decimals = -1;
    bool m_capitals = false;
    bool m_smallLetters = false;
    bool m_updating = false;
    bool m_committing = false;   // an error box shown while writing takes the focus: no second write
    bool m_money = false;
    std::function<QString(const QString &)> m_reader;
    QString m_blankDisplay;   // what the mask shows with nothing typed
    void startEmptyMaskAtFirstPosition();
};

// A telephone number: "(999)-999-9999", brackets and hyphens stored with the digits; the
// area code may be left out, the seven digits after it are required.
class DbMaskEdit : public DbEdit {
    Q_OBJECT
public:
    static const QString TelephoneMask;

    explicit DbMaskEdit(QWidget *parent = nullptr);
    DbMaskEdit(TableCursor *cursor, const QString &fieldName, QWidget *parent = nullptr);
};

} // namespace tamsel
