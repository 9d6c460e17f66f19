#pragma once
// The dialogs interface on real windows: message boxes, the error box, input boxes and
// file dialogs, each parented to the window in front.

#include "app/dialogs.h"
#include <memory>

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

} // namespace tamsel
