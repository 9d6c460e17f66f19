#pragma once
// The Purchase Orders screen: the purchase orders with their navigator, the lines grid of the
// order in hand (typed while the order is written), and the buttons that issue, receive,
// cancel, order what the reorder list asks and print.  Every button calls a rule of
// stores/purchasing, which checks the rights itself; the screen only binds and shows.

#include "app/screens.h"
#include "widgets/entryscreen.h"
#include <memory>

class QPushButton;

namespace tamsel {

class DbEdit;
class DbGrid;
class DbLookupCombo;
class DbNavigator;
class TRecNoLabel;

class Tpurchaseorderscreen : public EntryScreen {
    Q_OBJECT
public:
    explicit Tpurchaseorderscreen(Database &db, QWidget *parent = nullptr);
    ~Tpurchaseorderscreen() override;

    TableCursor *purchorder() const { return m_purchorder.get(); }
    TableCursor *poline() const { return m_poline.get(); }
    DbGrid *linesGrid() const { return m_grid; }
    DbNavigator *navigator() const { return m_nav; }
    DbNavigator *linesNavigator() const { return m_linesNav; }
    DbLookupCombo *supplierBox() const { return m_supplier; }
    QPushButton *issueButton() const { return m_issue; }
    QPushButton *receiveButton() const { return m_receive; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *reorderButton() const { return m_reorder; }

    void issue();                  // the order in hand
    void receive();                // units of the line in hand (asks how many; asks again for more than is to come)
    void cancelOrder();            // the order in hand (asks first)
    void orderFromReorderList();   // one order per supplier for what the reorder list asks
    void print(const QString &report);

protected:
    void screenShown() override;

private:
    void refreshAll();
    qint64 poInHand() const;

    Database &m_db;
    std::unique_ptr<TableCursor> m_purchorder, m_poline, m_company;
    DbLookupCombo *m_supplier = nullptr;
    DbGrid *m_grid = nullptr;
    DbNavigator *m_nav = nullptr, *m_linesNav = nullptr;
    QPushButton *m_issue = nullptr, *m_receive = nullptr, *m_cancel = nullptr, *m_reorder = nullptr;
    // The receipt under way: kept after a failed write so that trying again repeats its identity.
    QString m_receiptKey;
    qint64 m_receiptLine = 0, m_receiptUnits = 0;
};

} // namespace tamsel
