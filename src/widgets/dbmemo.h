#pragma once
// Multi-line entry bound to a memo field, with a vertical scroll bar.  Every change is
// written to the field at once, its lines separated by CR LF as memos keep them.

#include "widgets/fieldlink.h"
#include <QPlainTextEdit>

namespace tamsel {

class DbMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DbMemo(QWidget *parent = nullptr);
    DbMemo(TableCursor *cursor, const QString &fieldName, QWidget *parent = nullptr);

    void bind(TableCursor *cursor, const QString &fieldName) { m_link.bind(cursor, fieldName); }
    FieldLink &link() { return m_link; }

    void setCapitals(bool on) { m_capitals = on; }
    bool capitals() const { return m_capitals; }
    void setReadOnly(bool readOnly);
    void setHelpText(const QString &text) { tamsel::setHelpText(this, text); }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void showField();
    void onTextChanged();

    FieldLink m_link;
    bool m_capitals = false;
    bool m_updating = false;
};

} // namespace tamsel
