/*
 * Keeps a check box and its field in step. The link's dataChanged redraws the tick from the stored
 * text, and a user click writes "True" or "False" through the link.
 */
#include "widgets/dbcheckbox.h"

namespace tamsel {

DbCheckBox::DbCheckBox(const QString &caption, QWidget *parent) : QCheckBox(caption, parent)
{
    connect(&m_link, &FieldLink::dataChanged, this, &DbCheckBox::showField);
    connect(this, &QCheckBox::clicked, this, &DbCheckBox::onClicked);
}

DbCheckBox::DbCheckBox(TableCursor *cursor, const QString &fieldName, const QString &caption, QWidget *parent)
    : DbCheckBox(caption, parent)
{
    bind(cursor, fieldName);
}

void DbCheckBox::showField()
{
    const QSignalBlocker block(this);
    // Any stored text other than exactly "True", including an empty field, shows unticked.
    setChecked(m_link.displayText() == QLatin1String("True"));
}

void DbCheckBox::onClicked(bool checked)
{
    // A refused write redraws from the field, so the tick goes back to the stored value.
    if (!m_link.write(checked ? QStringLiteral("True") : QStringLiteral("False")))
        showField();
}

} // namespace tamsel
