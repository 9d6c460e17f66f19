/*
 * Declares a check box whose tick is bound through its own FieldLink. Binding, read-only state and
 * help text are passed on to that link or to the shared helper.
 */
#pragma once
// A tick box bound to a field; it stores "True" or "False".

#include "widgets/fieldlink.h"
#include <QCheckBox>

namespace tamsel {

class DbCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DbCheckBox(const QString &caption = QString(), QWidget *parent = nullptr);
    DbCheckBox(TableCursor *cursor, const QString &fieldName, const QString &caption, QWidget *parent = nullptr);

    void bind(TableCursor *cursor, const QString &fieldName) { m_link.bind(cursor, fieldName); }
    FieldLink &link() { return m_link; }
    // Only the link is made read-only: the check box itself stays enabled and clickable.
    void setReadOnly(bool readOnly) { m_link.setReadOnly(readOnly); }
    void setHelpText(const QString &text) { tamsel::setHelpText(this, text); }

private:
    void showField();
    void onClicked(bool checked);

    FieldLink m_link;
};

} // namespace tamsel
