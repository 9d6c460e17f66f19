#pragma once
// The work-request screen: a request for maintenance work (title, requestor, date, the place
// of the work picked from the equipment tree, a full description) and the flag that marks it
// to be made into a work order by the staff.

#include "app/screens.h"
#include "widgets/entryscreen.h"
#include <memory>

class QPushButton;
class QTreeWidgetItem;

namespace tamsel {

class DbCheckBox;
class DbDateEdit;
class DbEdit;
class DbLookupCombo;
class DbMemo;
class DbNavigator;
class TLumoSearchTreeview;
class TRecNoLabel;

class Tworrequestscreen : public EntryScreen {
    Q_OBJECT
public:
    // The tree is loaded from appPaths().equipListFile, once.
    explicit Tworrequestscreen(Database &db, QWidget *parent = nullptr);
    ~Tworrequestscreen() override;

    TableCursor *workrequest() const { return m_workrequest.get(); }
    DbEdit *titleEdit() const { return sDBEdit1; }
    DbLookupCombo *requestorList() const { return sDBLookupComboBox1; }
    DbDateEdit *dateEdit() const { return JvDBDateEdit1; }
    DbEdit *equipmentEdit() const { return sDBEdit2; }
    DbMemo *descriptionMemo() const { return sDBMemo1; }
    DbCheckBox *moveToWorkOrder() const { return sDBCheckBox1; }
    DbNavigator *navigator() const { return sDBNavigator1; }
    TRecNoLabel *recNoLabel() const { return recNo; }
    TLumoSearchTreeview *tree() const { return TV; }
    QPushButton *findButton() const { return sBitBtn2; }

    // The place of work from a clicked leaf: its parent's text, then its own trimmed text.
    static QString placeOfWork(const QTreeWidgetItem *node);

    void sDBEdit2Enter();                          // shows the tree over the description
    void TVLeafNodeChecked(QTreeWidgetItem *node); // writes the place of work
    void sBitBtn2Click();                          // Find a Work Request
    // Esc: closes the tree over the description without picking; else closes the screen.
    void reject() override;

protected:
    void screenShown() override;

private:
    std::unique_ptr<TableCursor> m_workrequest, m_company, m_employee;
    DbEdit *sDBEdit1 = nullptr, *sDBEdit2 = nullptr;
    DbLookupCombo *sDBLookupComboBox1 = nullptr;
    DbDateEdit *JvDBDateEdit1 = nullptr;
    DbMemo *sDBMemo1 = nullptr;
    DbCheckBox *sDBCheckBox1 = nullptr;
    DbNavigator *sDBNavigator1 = nullptr;
    TRecNoLabel *recNo = nullptr;
    TLumoSearchTreeview *TV = nullptr;
    QPushButton *sBitBtn2 = nullptr;
};

} // namespace tamsel
