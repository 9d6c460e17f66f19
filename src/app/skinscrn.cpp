#include "app/skinscrn.h"
#include "app/dialogs.h"
#include "app/helpers.h"
#include "app/settings.h"
#include "app/skinengine_ui.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tamsel {

Tskinchange::Tskinchange(Database &db, QWidget *parent) : Tskinchange(parent) { Q_UNUSED(db); }

Tskinchange::Tskinchange(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("skinchange"));
    setWindowTitle(QStringLiteral("Change Program Skin."));
    setModal(true);
    setFixedSize(399, 173);

    sLabel1 = new QLabel(QStringLiteral("Select a Background Skin :"), this);
    sLabel1->setObjectName(QStringLiteral("sLabel1"));
    sComboBox1 = new QComboBox(this);
    sComboBox1->setObjectName(QStringLiteral("sComboBox1"));
    sComboBox1->setEditable(true);
    sComboBox1->setInsertPolicy(QComboBox::NoInsert);
    sLabel1->setBuddy(sComboBox1);
    sBitBtn1 = new QPushButton(QStringLiteral("Close"), this);
    sBitBtn1->setObjectName(QStringLiteral("sBitBtn1"));
    sBitBtn1->setAutoDefault(false);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(24, 20, 24, 16);
    lay->addWidget(sLabel1);
    lay->addWidget(sComboBox1);
    lay->addStretch();
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(sBitBtn1);
    lay->addLayout(row);

    // A pick from the list, or a name typed and confirmed with Enter.
    connect(sComboBox1, &QComboBox::activated, this, [this] { sComboBox1Change(); });
    connect(sComboBox1->lineEdit(), &QLineEdit::returnPressed, this, [this] { sComboBox1Change(); });
    connect(sBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

void Tskinchange::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void Tskinchange::FormShow()
{
    m_handled = false;
    const QStringList names = skinEngine().names();
    const QSignalBlocker block(sComboBox1);
    sComboBox1->clear();
    if (names.isEmpty()) {
        sComboBox1->addItem(QString::fromLatin1(NoSkinsText));
        sComboBox1->setCurrentIndex(0);
        return;
    }
    sComboBox1->addItems(names);
    // The skin in use is shown selected; nothing is when the platform's look is in use (or the
    // skin in use is not in the folder), so no skin seems chosen that is not.
    sComboBox1->setCurrentIndex(names.indexOf(skinEngine().current()));
}

void Tskinchange::sComboBox1Change()
{
    if (m_handled)
        return;
    m_handled = true;
    const int position = sComboBox1->currentIndex();
    if (position < 0 && sComboBox1->currentText().trimmed().isEmpty()) {
        m_handled = false;   // nothing chosen yet
        return;
    }
    const QString typed = sComboBox1->currentText().trimmed();
    const bool firstEntry = position == 0 && typed == sComboBox1->itemText(0).trimmed();
    QString chosen;
    if (!firstEntry) {
        skinEngine().apply(typed);
        chosen = typed;
    } else {
        // "Skins directory...": read the skins folder again and take its first skin.
        skinEngine().setFolder(appPaths().skinsDir);
        const QStringList names = skinEngine().names();
        const QSignalBlocker block(sComboBox1);
        sComboBox1->clear();
        sComboBox1->addItem(QString::fromLatin1(SkinsDirectoryText));
        sComboBox1->addItems(names);
        if (!names.isEmpty()) {
            skinEngine().apply(names.first());
            sComboBox1->setCurrentIndex(1);
            chosen = names.first();
        } else {
            sComboBox1->setCurrentIndex(0);
        }
    }
    // Nothing to keep when the folder holds no skin (the list shows only the command).
    if (!chosen.isEmpty()) {
        try {
            setSkinName(chosen);
        } catch (const Error &e) {
            dialogs().error(e.text());
        }
    }
    accept();
}

} // namespace tamsel
