#pragma once
// The stock-adjustment screen: a grid of the stores items; a double click enables the four
// amount entries and their accept buttons; each accept adds its signed amount to the grid's
// current item's figure and writes the audit row (the rule in stockadjust.h).

#include "app/screens.h"
#include "stores/stockadjust.h"
#include "widgets/entryscreen.h"
#include <array>
#include <memory>

class QLineEdit;
class QPushButton;
class QSpinBox;

namespace tamsel {

class DbEdit;
class DbGrid;

class Tstockadjustscreen : public EntryScreen {
    Q_OBJECT
public:
    explicit Tstockadjustscreen(Database &db, QWidget *parent = nullptr);
    ~Tstockadjustscreen() override;

    TableCursor *inventory() const { return m_inventory.get(); }
    TableCursor *exception() const { return m_exception.get(); }
    DbGrid *grid() const { return sDBGrid1; }
    QSpinBox *amount(StockFigure f) const { return m_amounts[size_t(f)]; }
    QPushButton *acceptButton(StockFigure f) const { return m_accepts[size_t(f)]; }
    DbEdit *current(StockFigure f) const { return m_current[size_t(f)]; }

    void sDBGrid1DblClick();           // enables the entries, focus on the on-hand amount
    // A stock number scanned or typed into "Scan or type a stock number" and Enter: that item
    // in hand and picked, as a double click picks it; an unknown number is said so.
    void scanItem(const QString &stockNumber);
    QLineEdit *scanBox() const { return m_scan; }
    void accept(StockFigure figure);   // sSpeedButton1Click ... sSpeedButton4Click

private:
    std::unique_ptr<TableCursor> m_inventory, m_exception;
    Database &m_db;
    DbGrid *sDBGrid1 = nullptr;
    QLineEdit *m_scan = nullptr;
    std::array<DbEdit *, 4> m_current{};
    std::array<QSpinBox *, 4> m_amounts{};
    std::array<QPushButton *, 4> m_accepts{};
};

} // namespace tamsel
