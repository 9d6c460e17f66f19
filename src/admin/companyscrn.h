#pragma once
// The company screen: the name, address, telephone, web site and logo of the organisation
// that uses the system, kept in the single row of table `company`.  The name heads every
// printed report.  The screen works on the first row only: its navigator offers no
// movement and no insert, and typing into an empty table starts the row.
//
// Created once at start-up with `company` open; shown modally from the main screen.

#include "app/screens.h"
#include "data/tablecursor.h"

#include "widgets/entryscreen.h"

#include <QDialog>
#include <memory>

class QPushButton;

namespace tamsel {

class Database;
class DbEdit;
class DbImage;
class DbMemo;
class DbNavigator;

class Tcompanyscreen : public EntryScreen {
    Q_OBJECT
public:
    // FormCreate: opens `company`.
    explicit Tcompanyscreen(Database &db, QWidget *parent = nullptr);
    ~Tcompanyscreen() override;

    TableCursor *company() const { return m_company.get(); }
    DbEdit *nameEdit() const { return sDBEdit1; }
    DbMemo *addressEdit() const { return sDBRichEdit1; }
    DbEdit *telephoneEdit() const { return TzEdit1; }
    DbEdit *websiteEdit() const { return sDBEdit2; }
    DbImage *logo() const { return companylogo; }
    QPushButton *logoButton() const { return speed1; }
    DbNavigator *navigator() const { return sDBNavigator1; }
    QPushButton *closeButton() const { return sBitBtn1; }

    // "&Select a Graphic": a file chosen in the file-open dialog becomes the logo, posted
    // with whatever else is being typed.  False when cancelled or refused (after a message).
    bool speed1Click();
    // "&Close": posts the row if it is being edited or inserted, then hides the screen.  A
    // post the store refuses is reported and the screen stays open.
    bool sBitBtn1Click();

protected:

private:
    Database &m_db;
    std::unique_ptr<TableCursor> m_company;

    DbEdit *sDBEdit1 = nullptr;          // company_name
    DbMemo *sDBRichEdit1 = nullptr;      // company_address
    DbEdit *TzEdit1 = nullptr;           // company_telephone
    DbEdit *sDBEdit2 = nullptr;          // company_website
    DbImage *companylogo = nullptr;
    QPushButton *speed1 = nullptr;       // "&Select a Graphic"
    DbNavigator *sDBNavigator1 = nullptr;
    QPushButton *sBitBtn1 = nullptr;     // "&Close"
};

} // namespace tamsel
