#pragma once
// The supplier screen: suppliers and contractors with their address, contact, telephone,
// fax, e-mail, web site, goods or services and terms; a quick find grid of their names; the
// quick and full supplier listings.

#include "app/screens.h"
#include "widgets/entryscreen.h"
#include <functional>
#include <memory>

class QPushButton;

namespace tamsel::reports {
class ScreenReports;
struct Report;
}

namespace tamsel {

class DbEdit;
class DbGrid;
class DbMemo;
class DbNavigator;
class InfoBar;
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
    QPushButton *quickListButton() const { return sBitBtn2; }
    QPushButton *fullListButton() const { return sBitBtn3; }

    // Starts a report by its catalogue name (the two print buttons); by default the
    // catalogue's report over the screen's own cursors.
    using ReportStarter = std::function<void(const QString &name)>;
    void setReportStarter(ReportStarter starter) { m_startReport = std::move(starter); }

protected:
    void screenShown() override;

private:
    void printList(const QString &name);

    std::unique_ptr<TableCursor> m_supplier, m_company;
    std::vector<DbEdit *> m_edits;
    DbGrid *sDBGrid1 = nullptr;
    DbNavigator *sDBNavigator1 = nullptr;
    TRecNoLabel *recNo = nullptr;
    QPushButton *sBitBtn2 = nullptr, *sBitBtn3 = nullptr;
    ReportStarter m_startReport;
};

} // namespace tamsel
