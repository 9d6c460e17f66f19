#pragma once
// A tabbed page whose tabs wrap onto several rows, so that every tab of a screen with many
// of them (the reports screen has 24) is in view at once.  The current tab's row sits next
// to the page, as on a classic multi-line page control.

#include <QWidget>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QHBoxLayout;
class QStackedWidget;
class QVBoxLayout;

namespace tamsel {

class MultiRowTabWidget : public QWidget {
    Q_OBJECT
public:
    explicit MultiRowTabWidget(QWidget *parent = nullptr);

    int addTab(QWidget *page, const QString &text);
    int count() const { return int(m_pages.size()); }
    QString tabText(int index) const;
    QWidget *widget(int index) const;
    int indexOf(const QWidget *page) const;
    int currentIndex() const { return m_current; }
    QWidget *currentWidget() const { return widget(m_current); }
    void setCurrentIndex(int index);
    void setCurrentWidget(QWidget *page) { setCurrentIndex(indexOf(page)); }
    QAbstractButton *tabButton(int index) const;

signals:
    void currentChanged(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    std::vector<std::vector<int>> wrapRows() const;
    void arrangeRows();

    int m_arrangedWidth = -1;
    int m_current = -1;
    std::vector<QWidget *> m_pages;
    std::vector<QAbstractButton *> m_buttons;
    QButtonGroup *m_group;
    QVBoxLayout *m_rows;
    std::vector<QHBoxLayout *> m_rowLayouts;
    QStackedWidget *m_stack;
};

} // namespace tamsel
