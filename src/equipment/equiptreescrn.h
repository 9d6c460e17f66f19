#pragma once
// The equipment tree screen: the plant as an outline of machines and the components of their
// parts lists, kept in equiplist.txt.  "Refresh Equipment Tree" rebuilds the file from the
// database (Yes) or opens it in the desktop's editor for editing by hand (No); the search box
// narrows the tree to the leaves that hold its text.

#include "app/screens.h"
#include "widgets/entryscreen.h"
#include <memory>

class QLineEdit;
class QPushButton;

namespace tamsel {

class TLumoSearchTreeview;

class Tequiptree : public EntryScreen {
    Q_OBJECT
public:
    // The outline file is appPaths().equipListFile.
    explicit Tequiptree(Database &db, QWidget *parent = nullptr);
    ~Tequiptree() override;

    static const QString RefreshQuestion;   // "Do you wish to CREATE NEW (This will destroy all current data)"
    static const QString ListCompleteText;  // "List Complete."

    TLumoSearchTreeview *tree() const { return TV; }
    QLineEdit *searchBox() const { return sEdit1; }
    QPushButton *refreshButton() const { return sBitBtn2; }
    QPushButton *expandButton() const { return sBitBtn3; }
    QPushButton *collapseButton() const { return sBitBtn4; }
    QString listFile() const { return m_listFile; }

    void sBitBtn2Click();   // Refresh Equipment Tree

private:
    void loadTree();

    Database &m_db;
    QString m_listFile;
    std::unique_ptr<TableCursor> m_equipment, m_parts;
    QPushButton *sBitBtn2 = nullptr, *sBitBtn3 = nullptr, *sBitBtn4 = nullptr;
    QLineEdit *sEdit1 = nullptr;
    TLumoSearchTreeview *TV = nullptr;
};

} // namespace tamsel
