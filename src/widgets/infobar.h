#pragma once
// The information bar across the bottom of a screen: a black panel whose white text is the
// help text of the control that has the focus.  Any widget of the same window with a help
// text (setHelpText) shows its text when it, or a part of it, takes the focus; a control
// without one leaves the bar as it is.  A text too long for one line wraps onto a second, and one
// too long for two is shown in a smaller font.

#include <QLabel>

namespace tamsel {

class InfoBar : public QLabel {
    Q_OBJECT
public:
    explicit InfoBar(QWidget *parent = nullptr);

private:
    void onFocusChanged(QWidget *old, QWidget *now);
};

} // namespace tamsel
