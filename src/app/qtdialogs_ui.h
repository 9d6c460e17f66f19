#pragma once
// The dialogs interface on real windows: message boxes, the error box, input boxes and
// file dialogs, each parented to the window in front.

#include "app/dialogs.h"
#include <memory>

#include <QFileDialog>

class QInputDialog;
class QWidget;

namespace tamsel {

class QtDialogs : public Dialogs {
public:
    void message(const QString &text) override;
    void error(const QString &text) override;
    bool confirm(const QString &text) override;
    bool confirmNoDefault(const QString &text) override;
    std::optional<QString> input(const QString &caption, const QString &prompt, const QString &initial) override;
    QString openFile(const QString &caption, const QString &folder, const QString &filter) override;
    QString saveFile(const QString &caption, const QString &folder, const QString &filter) override;
    void beep() override;
};

// The input box as input() shows it: sized to its caption and prompt.
std::unique_ptr<QInputDialog> makeInputBox(const QString &caption, const QString &prompt, const QString &initial,
                                           QWidget *parent = nullptr);

// Every file dialog of the program: Qt's own dialog (never the desktop's) with an icon and type
// provider that tells files apart by name alone.  Qt's default provider reads the first bytes of
// a file whose extension it does not know; reading the database file by a route other than
// SQLite's would drop this copy's locks on it.
std::unique_ptr<QFileDialog> makeFileDialog(QWidget *parent, QFileDialog::AcceptMode mode, const QString &caption,
                                            const QString &folder, const QString &filter);
// The extension of a name filter's first pattern ("PDF file (*.pdf)" gives "pdf"); empty for "*".
// A save dialog adds it to a name typed without one.
QString defaultSuffixOf(const QString &nameFilter);
// The file chosen in such a dialog (empty when cancelled); selectedFilter receives the filter in use.
QString chooseFileName(QWidget *parent, QFileDialog::AcceptMode mode, const QString &caption, const QString &folder,
                       const QString &filter, QString *selectedFilter = nullptr);

} // namespace tamsel
