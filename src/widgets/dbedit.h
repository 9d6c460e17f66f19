#pragma once
// Single-line entry bound to a field: DbEdit, and DbMaskEdit for texts typed into a fixed
// pattern such as a telephone number.

#include "widgets/fieldlink.h"
#include <QLineEdit>

namespace tamsel {

class DbEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DbEdit(QWidget *parent = nullptr);
    DbEdit(TableCursor *cursor, const QString &fieldName, QWidget *parent = nullptr);

    // Binds the edit; a text field limits the entry to the field's width.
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
    // stored as an empty field.
    void setEntryMask(const QString &mask);

    // Writes what was typed and not yet written; false after an error box.
    bool commit();
    // The text that is written to the field.
    virtual QString storedText() const;

protected:
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    // True when each keystroke is written at once (plain text fields).
    virtual bool writesAtOnce() const;

private:
    void showField();
    void onTextEdited(const QString &text);

    FieldLink m_link;
    bool m_capitals = false;
    bool m_smallLetters = false;
    bool m_updating = false;
    QString m_blankDisplay;   // what the mask shows with nothing typed
};

// A telephone number: "(999)-999-9999", brackets and hyphens stored with the digits.
class DbMaskEdit : public DbEdit {
    Q_OBJECT
public:
    static const QString TelephoneMask;

    explicit DbMaskEdit(QWidget *parent = nullptr);
    DbMaskEdit(TableCursor *cursor, const QString &fieldName, QWidget *parent = nullptr);
};

} // namespace tamsel
