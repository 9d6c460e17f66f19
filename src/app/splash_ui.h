#pragma once
// The window shown while the program starts: borderless, 354 by 433, centred, a blue
// panel with a picture, the maker, the product name and "Loading...".

#include <QWidget>

namespace tamsel {

class TSplashForm : public QWidget {
    Q_OBJECT
public:
    explicit TSplashForm(QWidget *parent = nullptr);
    // Shows the window and paints it at once.
    void showAndPaint();
};

} // namespace tamsel
