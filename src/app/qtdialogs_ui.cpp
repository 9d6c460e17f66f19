/*
 * Shows the program's message, confirm, input and file dialogs on Qt widgets, each parented to the
 * window in front. Every file dialog is Qt's own and shares one icon provider that lives for the
 * whole process and judges entries only by their name and kind. A save dialog keeps its default
 * extension in step with the filter the user picks. An input box widens itself to fit its caption
 * and its longest prompt line.
 */
#include "app/qtdialogs_ui.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QFileDialog>
#include <QStyle>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QWidget>
#include <algorithm>

namespace tamsel {

namespace {

// A modal dialog comes first, so a box opened from inside a dialog stacks above it. Otherwise the
// active window is used, which can be null and leaves the box without a parent.
QWidget *front()
{
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

// The application's display name, or a fixed name when none is set.
QString title()
{
    const QString name = QApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Tamsel") : name;
}

// Icons and type names by the file's name and kind alone: nothing is opened or read.  The
// icons are made once in the GUI thread; the dialog's worker thread only copies them.
class NameOnlyIconProvider : public QAbstractFileIconProvider {
public:
    NameOnlyIconProvider()
        : m_file(QApplication::style()->standardIcon(QStyle::SP_FileIcon)),
          m_folder(QApplication::style()->standardIcon(QStyle::SP_DirIcon)),
          m_drive(QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon)),
          m_computer(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon))
    {
        // Folders keep the standard folder icon rather than any icon a folder sets for itself.
        setOptions(DontUseCustomDirectoryIcons);
    }
    QIcon icon(IconType type) const override
    {
        // Computer and Desktop share one icon, Drive and Network another, Folder and Trashcan the
        // folder icon. File, and any other value, falls through to the file icon.
        switch (type) {
        case Computer:
        case Desktop:
            return m_computer;
        case Drive:
        case Network:
            return m_drive;
        case Folder:
        case Trashcan:
            return m_folder;
        case File:
            break;
        }
        return m_file;
    }
    QIcon icon(const QFileInfo &info) const override
    {
        // A root such as "/" or a drive shows as a drive. Every other entry shows as a folder or a
        // file.
        if (info.isRoot())
            return m_drive;
        return info.isDir() ? m_folder : m_file;
    }
    QString type(const QFileInfo &info) const override
    {
        if (info.isRoot())
            return QStringLiteral("Drive");
        if (info.isDir())
            return QStringLiteral("Folder");
        // Only the last extension counts: "report.pdf" gives "PDF File", "a.tar.gz" gives "GZ
        // File", and a name with no extension gives "File".
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("File") : suffix.toUpper() + QStringLiteral(" File");
    }

private:
    QIcon m_file, m_folder, m_drive, m_computer;
};

// The first call builds the icons from the application's style, so it must come after QApplication
// exists and be made in the GUI thread.
NameOnlyIconProvider *iconProvider()
{
    // Kept for the life of the process: a dialog's worker thread may still ask it while the
    // dialog goes away.
    static NameOnlyIconProvider *provider = new NameOnlyIconProvider;
    return provider;
}

} // namespace

std::unique_ptr<QFileDialog> makeFileDialog(QWidget *parent, QFileDialog::AcceptMode mode, const QString &caption,
                                            const QString &folder, const QString &filter)
{
    auto dialog = std::make_unique<QFileDialog>(parent, caption, folder, filter);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setOption(QFileDialog::DontUseCustomDirectoryIcons, true);
    dialog->setIconProvider(iconProvider());
    dialog->setAcceptMode(mode);
    // An open dialog accepts only a file that exists; a save dialog accepts a new name too.
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (mode == QFileDialog::AcceptSave) {
        // A name typed without an extension gets the chosen type's ("levels" becomes
        // "levels.pdf", a backup "NAME.ABS"), so the file opens as that type and the open
        // dialogs' filters find it again.
        QFileDialog *d = dialog.get();
        // The lambda holds the raw dialog pointer. The dialog is also the connection's context, so
        // the link ends when the dialog is destroyed.
        auto useSuffixOf = [d](const QString &nameFilter) { d->setDefaultSuffix(defaultSuffixOf(nameFilter)); };
        useSuffixOf(dialog->selectedNameFilter());
        QObject::connect(d, &QFileDialog::filterSelected, d, useSuffixOf);
    }
    return dialog;
}

QString defaultSuffixOf(const QString &nameFilter)
{
    // "Backups (*.ABS *.abs)" gives "ABS". "All files (*)" does not match, so no extension is
    // added.
    static const QRegularExpression firstPattern(QStringLiteral("\\*\\.([A-Za-z0-9_]+)"));
    const QRegularExpressionMatch m = firstPattern.match(nameFilter);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString chooseFileName(QWidget *parent, QFileDialog::AcceptMode mode, const QString &caption, const QString &folder,
                       const QString &filter, QString *selectedFilter)
{
    const std::unique_ptr<QFileDialog> dialog = makeFileDialog(parent, mode, caption, folder, filter);
    // On cancel, selectedFilter is left as it was.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return QString();
    if (selectedFilter)
        *selectedFilter = dialog->selectedNameFilter();
    // Both file modes allow only one file, so the first selected file is the choice.
    return dialog->selectedFiles().constFirst();
}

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
    // Yes is the default, so Enter confirms. Escape or closing the box gives false.
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

bool QtDialogs::confirmNoDefault(const QString &text)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Confirm"), text, QMessageBox::Yes | QMessageBox::No,
                    front());
    // No is the default, so a stray Enter declines.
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
    // The 160 pixels cover the bold title's surroundings: a 200-pixel caption needs 360.
    const int captionWidth = QFontMetrics(titleFont).horizontalAdvance(caption) + 160;
    int promptWidth = 0;
    const QFontMetrics fm(box->font());
    for (const QString &line : prompt.split(u'\n'))
        promptWidth = std::max(promptWidth, fm.horizontalAdvance(line));
    // Each prompt line is measured on its own, and the widest one plus 60 counts.
    promptWidth += 60;
    // The box sizes itself to its layout: the entry line carries the width.
    if (auto *line = box->findChild<QLineEdit *>())
        line->setMinimumWidth(std::max(captionWidth, promptWidth) - 24);
    // The box's own size hint still wins when it is larger than both needs.
    box->setMinimumWidth(std::max({box->minimumSizeHint().width(), captionWidth, promptWidth}));
    return box;
}

std::optional<QString> QtDialogs::input(const QString &caption, const QString &prompt, const QString &initial)
{
    const std::unique_ptr<QInputDialog> box = makeInputBox(caption, prompt, initial, front());
    // nullopt tells a cancelled box apart from an accepted box with empty text.
    if (box->exec() != QDialog::Accepted)
        return std::nullopt;
    return box->textValue();
}

QString QtDialogs::openFile(const QString &caption, const QString &folder, const QString &filter)
{
    return chooseFileName(front(), QFileDialog::AcceptOpen, caption, folder, filter);
}

QString QtDialogs::saveFile(const QString &caption, const QString &folder, const QString &filter)
{
    return chooseFileName(front(), QFileDialog::AcceptSave, caption, folder, filter);
}

void QtDialogs::beep() { QApplication::beep(); }

} // namespace tamsel
