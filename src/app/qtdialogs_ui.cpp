#include "app/qtdialogs_ui.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QWidget>
#include <algorithm>

namespace tamsel {

namespace {

QWidget *front()
{
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

QString title()
{
    const QString name = QApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Tamsel") : name;
}

} // namespace

void QtDialogs::message(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, title(), text, QMessageBox::Ok, front());
    box.exec();
}

void QtDialogs::error(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok, front());
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

bool QtDialogs::confirm(const QString &text)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), text, QMessageBox::Yes | QMessageBox::No, front());
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

bool QtDialogs::confirmNoDefault(const QString &text)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Confirm"), text, QMessageBox::Yes | QMessageBox::No,
                    front());
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::unique_ptr<QInputDialog> makeInputBox(const QString &caption, const QString &prompt, const QString &initial,
                                           QWidget *parent)
{
    auto box = std::make_unique<QInputDialog>(parent);
    box->setWindowTitle(caption);
    box->setLabelText(prompt);
    box->setInputMode(QInputDialog::TextInput);
    box->setTextValue(initial);
    // Wide enough for the whole caption in the title bar (a bold title font, the window's
    // icon and buttons beside it) and for the longest line of the prompt.
    QFont titleFont = box->font();
    titleFont.setBold(true);
    const int captionWidth = QFontMetrics(titleFont).horizontalAdvance(caption) + 160;
    int promptWidth = 0;
    const QFontMetrics fm(box->font());
    for (const QString &line : prompt.split(u'\n'))
        promptWidth = std::max(promptWidth, fm.horizontalAdvance(line));
    promptWidth += 60;
    // The box sizes itself to its layout: the entry line carries the width.
    if (auto *line = box->findChild<QLineEdit *>())
        line->setMinimumWidth(std::max(captionWidth, promptWidth) - 24);
    box->setMinimumWidth(std::max({box->minimumSizeHint().width(), captionWidth, promptWidth}));
    return box;
}

std::optional<QString> QtDialogs::input(const QString &caption, const QString &prompt, const QString &initial)
{
    const std::unique_ptr<QInputDialog> box = makeInputBox(caption, prompt, initial, front());
    if (box->exec() != QDialog::Accepted)
        return std::nullopt;
    return box->textValue();
}

QString QtDialogs::openFile(const QString &caption, const QString &folder, const QString &filter)
{
    return QFileDialog::getOpenFileName(front(), caption, folder, filter);
}

QString QtDialogs::saveFile(const QString &caption, const QString &folder, const QString &filter)
{
    return QFileDialog::getSaveFileName(front(), caption, folder, filter);
}

void QtDialogs::beep() { QApplication::beep(); }

} // namespace tamsel
