#include "widgets/dbdateedit.h"
#include "app/helpers.h"
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamsel {

DbDateEdit::DbDateEdit(QWidget *parent) : QWidget(parent)
{
    m_edit = new DbEdit(this);
    m_edit->setEntryMask(dateMask());
    m_button = new QToolButton(this);
    m_button->setText(QStringLiteral("..."));
    m_button->setToolTip("Pick a date from the calendar");
    m_button->setFocusPolicy(Qt::NoFocus);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(m_edit, 1);
    row->addWidget(m_button);
    setFocusProxy(m_edit);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_popup = new QWidget(this, Qt::Popup);
    m_calendar = new QCalendarWidget(m_popup);
    m_calendar->setGridVisible(true);
    auto *box = new QVBoxLayout(m_popup);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_calendar);

    connect(m_button, &QToolButton::clicked, this, &DbDateEdit::showCalendar);
    connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate &d) {
        m_popup->hide();
        chooseDate(d);
    });
    connect(m_calendar, &QCalendarWidget::activated, this, [this](const QDate &d) {
        m_popup->hide();
        chooseDate(d);
    });
}

DbDateEdit::DbDateEdit(TableCursor *cursor, const QString &fieldName, QWidget *parent) : DbDateEdit(parent)
{
    bind(cursor, fieldName);
}

QString DbDateEdit::dateMask()
{
    // The style's own layout of a date, with each digit an optional digit of the mask.
    QString pattern = DateTextFromDate(QDate(2000, 11, 22));
    for (QChar &c : pattern)
        if (c.isDigit())
            c = '0';
    return pattern + QStringLiteral("; ");
}

void DbDateEdit::setReadOnly(bool readOnly)
{
    m_edit->setReadOnly(readOnly);
    m_button->setEnabled(!readOnly);
}

bool DbDateEdit::chooseDate(const QDate &date)
{
    if (!m_edit->link().write(DateTextFromDate(date)))
        return false;
    m_edit->link().refresh();
    m_edit->setFocus();
    return true;
}

void DbDateEdit::showCalendar()
{
    QDate d = DateFromText(m_edit->storedText());
    if (!d.isValid())
        d = now().date();
    m_calendar->setSelectedDate(d);
    m_popup->adjustSize();
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    m_calendar->setFocus();
}

} // namespace tamsel
