#pragma once
// The supplier screen: suppliers and contractors with their address, contact, telephone,
// fax, e-mail, web site, goods or services and terms; a quick find grid of their names; the
// supplier listings the report catalogue starts from it (a print button each).

#include "app/screens.h"
#include "widgets/entryscreen.h"
#include <memory>
#include <vector>

class QPushButton;

namespace tamsel {

class DbEdit;
class DbGrid;
class DbNavigator;
class TRecNoLabel;

class Tsupplierscreen : public EntryScreen {
    Q_OBJECT
public:
    explicit Tsupplierscreen(Database &db, QWidget *parent = nullptr);
    ~Tsupplierscreen() override;

    TableCursor *supplier() const { return m_supplier.get(); }
    DbEdit *edit(const QString &field) const;
    DbGrid *quickFindGrid() const { return sDBGrid1; }
    DbNavigator *navigator() const { return sDBNavigator1; }
    TRecNoLabel *recNoLabel() const { return recNo; }
    QPushButton *quickListButton() const { return m_printButtons.at(0); }
    QPushButton *fullListButton() const { return m_printButtons.at(1); }

protected:
    void screenShown() override;

private:
    std::unique_ptr<TableCursor> m_supplier, m_company;
    std::vector<DbEdit *> m_edits;
    DbGrid *sDBGrid1 = nullptr;
    DbNavigator *sDBNavigator1 = nullptr;
    TRecNoLabel *recNo = nullptr;
    std::vector<QPushButton *> m_printButtons;   // sBitBtn2, sBitBtn3 ...
};

} // namespace tamsel
