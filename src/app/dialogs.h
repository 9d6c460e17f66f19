#pragma once
// Message boxes, the error box, input boxes and file dialogs behind one small interface,
// so rules never open a window and tests can answer them.  The widget implementation is
// QtDialogs (qtdialogs_ui.cpp); tests use ScriptedDialogs.

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>

namespace tamsel {

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A plain message box with an OK button.
    virtual void message(const QString &text) = 0;
    // The error box: error icon, one OK button (the default).
    virtual void error(const QString &text) = 0;
    // A yes/no question; true for yes.
    virtual bool confirm(const QString &text) = 0;
    // The same question with an information sign and No as the default button.
    virtual bool confirmNoDefault(const QString &text) { return confirm(text); }
    // An input box; nullopt when cancelled.
    virtual std::optional<QString> input(const QString &caption, const QString &prompt,
                                         const QString &initial = QString()) = 0;
    // File dialogs; an empty text when cancelled.
    virtual QString openFile(const QString &caption, const QString &folder, const QString &filter) = 0;
    virtual QString saveFile(const QString &caption, const QString &folder, const QString &filter) = 0;
    // A short beep (navigators beep after moves and deletes).
    virtual void beep() {}
};

// The dialogs the program uses; set once at start (QtDialogs) or by a test.
Dialogs &dialogs();
void setDialogs(Dialogs *d);

// A test double: records what was shown and gives the answers queued for it.
class ScriptedDialogs : public Dialogs {
public:
    struct Shown { QString kind; QString text; };
    std::vector<Shown> shown;
    std::deque<bool> confirmAnswers;                 // default yes when empty
    std::deque<std::optional<QString>> inputAnswers; // default cancelled when empty
    std::deque<QString> fileAnswers;                 // default cancelled when empty
    int beeps = 0;

    void message(const QString &text) override { shown.push_back({"message", text}); }
    void error(const QString &text) override { shown.push_back({"error", text}); }
    bool confirm(const QString &text) override;
    std::optional<QString> input(const QString &caption, const QString &prompt, const QString &initial) override;
    QString openFile(const QString &caption, const QString &folder, const QString &filter) override;
    QString saveFile(const QString &caption, const QString &folder, const QString &filter) override;
    void beep() override { ++beeps; }

    QString last() const { return shown.empty() ? QString() : shown.back().text; }
    QStringList texts(const QString &kind = QString()) const;
    void clear() { shown.clear(); }
};

} // namespace tamsel
