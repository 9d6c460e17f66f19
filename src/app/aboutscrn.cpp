/*
 * Builds three fixed-size modal about dialogs on a common AboutWindow base. The base constructor
 * sets the name, title, fixed size and a Close button wired to accept(). Each subclass builds its
 * own body layout and then calls finish(), which places the body above the button row. Link labels
 * open their address through OpenDocument and show any Error it throws. The program-information
 * dialog fills its version listing when it is shown.
 */
#include "app/aboutscrn.h"
#include "app/artwork_ui.h"
#include "app/dialogs.h"
#include "app/helpers.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tamsel {

namespace {
// A fixed-size dialog with title bar, system menu and close button; no minimise or maximise hint
// is requested.
constexpr Qt::WindowFlags FixedWindow = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                                        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// The widget is created with the dialog as parent, so the dialog owns and deletes it.
QLabel *pictureLabel(const QPixmap &pm, const QString &objectName, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(objectName);
    l->setPixmap(pm);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// Word wrap is off unless asked for; the long texts below pass true.
QLabel *textLabel(const QString &text, const QString &objectName, QWidget *parent, bool wrap = false)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(objectName);
    l->setWordWrap(wrap);
    return l;
}
} // namespace

// Returned as one constant string; the program-information dialog shows it in a read-only box.
QString licenceAgreementText()
{
    return QStringLiteral(
        "TAMSEL LICENCE AGREEMENT\n\n"
        "Copyright (C) 2013-2026 Brankel Software.\n\n"
        "You may use Tamsel at no charge in any number of plants, on any number of machines, and "
        "for any purpose, commercial or not.\n\n"
        "You may copy and give away Tamsel, in its original form or changed, provided that every "
        "copy carries this agreement unchanged and that a changed copy says that it has been "
        "changed and by whom.\n\n"
        "The data you keep in Tamsel is yours. Tamsel keeps it in an open format (an SQLite file "
        "or a PostgreSQL database) that other tools can read and write.\n\n"
        "Tamsel is provided \"as is\", without warranty of any kind, express or implied, "
        "including the warranties of merchantability, fitness for a particular purpose and "
        "non-infringement. In no event shall Brankel Software or the authors be liable for any "
        "claim, damages or other liability, whether in contract, tort or otherwise, arising from, "
        "out of or in connection with Tamsel or its use. Keep backups of your database.\n");
}

// setFixedSize keeps the dialog at the size each subclass passes. The Close button is created here
// but only laid out by finish(), so every subclass must call finish() once its body is built.
AboutWindow::AboutWindow(const QString &objectName, const QString &caption, QSize size, QWidget *parent)
    : QDialog(parent, FixedWindow)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setModal(true);
    setFixedSize(size);
    sBitBtn1 = new QPushButton(QStringLiteral("Close"), this);
    sBitBtn1->setObjectName(QStringLiteral("sBitBtn1"));
    connect(sBitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

// Text and address are HTML-escaped before going into the anchor, so characters such as & or <
// show literally and cannot break the markup.
QLabel *AboutWindow::linkLabel(const QString &text, const QString &address, const QString &objectName)
{
    auto *l = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(address.toHtmlEscaped(), text.toHtmlEscaped()),
                         this);
    l->setObjectName(objectName);
    l->setTextFormat(Qt::RichText);
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Qt does not open the link itself. The linkActivated handler below does, so a failure can be
    // shown as an error message instead of leaving the slot.
    l->setOpenExternalLinks(false);
    l->setToolTip(address);
    connect(l, &QLabel::linkActivated, this, [](const QString &link) {
        try {
            OpenDocument(link);
        } catch (const Error &e) {
            dialogs().error(e.text());
        }
    });
    return l;
}

// Creating the QVBoxLayout with this as parent installs it as the dialog's layout. The body gets
// stretch 1 so it takes all spare height.
void AboutWindow::finish(QLayout *body)
{
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(body, 1);
    auto *row = new QHBoxLayout;
    // The stretch before the button pushes Close to the right edge.
    row->addStretch();
    row->addWidget(sBitBtn1);
    lay->addLayout(row);
}

// ---------------------------------------------------------------- the author's

Taboutmescreen::Taboutmescreen(Database &db, QWidget *parent) : Taboutmescreen(parent) { Q_UNUSED(db); }

// Two picture columns side by side, then a centred link label, then a wrapped text.
Taboutmescreen::Taboutmescreen(QWidget *parent)
    : AboutWindow(QStringLiteral("aboutmescreen"), QStringLiteral("About Me!"), QSize(520, 420), parent)
{
    auto *body = new QVBoxLayout;
    auto *pictures = new QHBoxLayout;
    // Each column holds a 96-pixel glyph on a coloured tile with a centred caption below it. The
    // caption's object name is the picture's name plus "Caption", e.g. "Image1Caption".
    auto picture = [this](Glyph g, const QColor &tile, const QString &caption, const QString &name) {
        auto *col = new QVBoxLayout;
        col->addWidget(pictureLabel(glyphPixmap(g, tile, 96), name, this));
        auto *c = textLabel(caption, name + QStringLiteral("Caption"), this);
        c->setAlignment(Qt::AlignCenter);
        col->addWidget(c);
        return col;
    };
    pictures->addLayout(picture(Glyph::Person, QColor(0x3a, 0x6e, 0xb5), QStringLiteral("Kolvrand at his desk."),
                                QStringLiteral("Image1")));
    pictures->addLayout(picture(Glyph::Wrench, QColor(0x5b, 0x8f, 0x4a), QStringLiteral("On the plant floor."),
                                QStringLiteral("Image2")));
    body->addLayout(pictures);
    body->addWidget(linkLabel(QStringLiteral("www.brankel.example.com/kolvrand"),
                              QStringLiteral("https://www.brankel.example.com/kolvrand"), QStringLiteral("authorLink")),
                    0, Qt::AlignCenter);
    auto *bio = textLabel(
        QStringLiteral("I spent twenty years keeping machines running in a small plant: pumps, presses, "
                       "compressors and the boiler nobody else would touch. The maintenance software we "
                       "could buy was made for plants a hundred times our size, so I wrote my own in the "
                       "evenings. Tamsel is that program, grown up: the work orders, the PMs and the "
                       "stores of a small department, and nothing it does not need."),
        QStringLiteral("biography"), this, true);
    // Stretch 1 lets the wrapped text take the height the pictures leave.
    body->addWidget(bio, 1);
    finish(body);
}

// ---------------------------------------------------------------- the maker's

Taboutscreen::Taboutscreen(Database &db, QWidget *parent) : Taboutscreen(parent) { Q_UNUSED(db); }

// The version information is read once, at construction. Its listing and the SN label are filled
// later, in FormShow.
Taboutscreen::Taboutscreen(QWidget *parent)
    : AboutWindow(QStringLiteral("aboutscreen"), QString::fromLatin1(Caption), QSize(640, 560), parent),
      m_info(programVersionInfo())
{
    auto *body = new QVBoxLayout;
    auto *top = new QHBoxLayout;
    top->addWidget(pictureLabel(makerLogo(72), QStringLiteral("logo"), this));
    auto *who = new QVBoxLayout;
    auto *makerName = textLabel(QStringLiteral("Brankel Software"), QStringLiteral("makerName"), this);
    QFont big = makerName->font();
    // The name font is scaled from the label's own size, e.g. 9 pt becomes 14.4 pt, and made bold.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    makerName->setFont(big);
    who->addWidget(makerName);
    who->addWidget(linkLabel(QStringLiteral("www.brankel.example.com"), QStringLiteral("https://www.brankel.example.com"),
                             QStringLiteral("webLink")));
    who->addWidget(linkLabel(QStringLiteral("info@brankel.example.com"), QStringLiteral("mailto:info@brankel.example.com"),
                             QStringLiteral("mailLink")));
    top->addLayout(who, 1);
    auto *postal = textLabel(QStringLiteral("Brankel Software\n14 Millrace Lane\nPort Adley PA4 7QD"),
                             QStringLiteral("postal"), this);
    top->addWidget(postal);
    body->addLayout(top);

    licence = new QPlainTextEdit(this);
    licence->setObjectName(QStringLiteral("licence"));
    licence->setReadOnly(true);
    licence->setPlainText(licenceAgreementText());
    // The licence and version boxes share the spare height 3 to 2.
    body->addWidget(licence, 3);

    versionListing = new QPlainTextEdit(this);
    versionListing->setObjectName(QStringLiteral("versionListing"));
    versionListing->setReadOnly(true);
    body->addWidget(versionListing, 2);

    programInformation = new QGroupBox(QStringLiteral("Program Information "), this);
    programInformation->setObjectName(QStringLiteral("programInformation"));
    auto *info = new QVBoxLayout(programInformation);
    name = textLabel(QStringLiteral("Tamsel - A Computerized Maintenance Management System"), QStringLiteral("name"),
                     programInformation);
    // SN starts empty and stays so unless FormShow finds version entries.
    SN = textLabel(QString(), QStringLiteral("SN"), programInformation);
    auto *years = textLabel(QStringLiteral("Brankel Software 2013-2026"), QStringLiteral("makerYears"),
                            programInformation);
    // The version text is fixed at construction from FileVersionText.
    Version = textLabel(QStringLiteral("Version : ") + FileVersionText(), QStringLiteral("Version"), programInformation);
    // Centres the four labels and stacks them in this order inside the group box.
    for (QLabel *l : {name, SN, years, Version}) {
        l->setAlignment(Qt::AlignCenter);
        info->addWidget(l);
    }
    body->addWidget(programInformation);
    finish(body);
}

void Taboutscreen::showEvent(QShowEvent *event)
{
    // FormShow runs before the base handler so the filled texts are in place when the dialog
    // appears.
    FormShow();
    QDialog::showEvent(event);
}

void Taboutscreen::FormShow()
{
    // Each line of the listing is appended to the read-only box one at a time.
    for (const QString &line : tamsel::versionListing(m_info))
        versionListing->appendPlainText(line);
    // When the version information has no entries, SN keeps its empty text; otherwise it shows the
    // trimmed LegalTradeMarks value.
    if (versionInfoSize(m_info) > 0)
        SN->setText(versionValue(m_info, QStringLiteral("LegalTradeMarks")).trimmed());
}

// ---------------------------------------------------------------- the program's

Taboutprogram::Taboutprogram(Database &db, QWidget *parent) : Taboutprogram(parent) { Q_UNUSED(db); }

// A left column of tool links with a picture at its foot, beside a wrapped description that takes
// the remaining width.
Taboutprogram::Taboutprogram(QWidget *parent)
    : AboutWindow(QStringLiteral("aboutprogram"), QStringLiteral("About Tamsel."), QSize(560, 440), parent)
{
    auto *body = new QHBoxLayout;
    auto *tools = new QVBoxLayout;
    tools->addWidget(textLabel(QStringLiteral("Developed using the following tools."), QStringLiteral("toolsLine"), this));
    // Each row gives a link's shown text, its address and the label's object name; one link label
    // is made per row, in order.
    const struct {
        const char *text, *address, *name;
    } links[] = {
        {"Qt 6 (widgets, SQL, printing)", "https://www.qt.io", "qtLink"},
        {"CMake and CTest", "https://cmake.org", "cmakeLink"},
        {"SQLite", "https://sqlite.org", "sqliteLink"},
        {"PostgreSQL", "https://www.postgresql.org", "postgresqlLink"},
        {"libsodium", "https://libsodium.org", "sodiumLink"},
    };
    for (const auto &l : links)
        tools->addWidget(linkLabel(QString::fromLatin1(l.text), QString::fromLatin1(l.address), QString::fromLatin1(l.name)));
    // The stretch pushes the 200 by 150 picture to the bottom of the column.
    tools->addStretch();
    tools->addWidget(pictureLabel(splashPicture(200, 150), QStringLiteral("picture"), this));
    body->addLayout(tools);
    auto *about = textLabel(
        QStringLiteral("Tamsel is a computerized maintenance management system (CMMS) for the maintenance "
                       "department of a small plant.\n\n"
                       "It keeps the equipment register and its tree, the preventive maintenance "
                       "schedule and the PM sheets it issues, work orders and the parts charged to them, "
                       "alarms and the down-time log, the stores inventory and its suppliers, the "
                       "employees and what each may do, and prints the reports a maintenance manager "
                       "needs.\n\n"
                       "The name comes from the word for keeping things in good repair. One person can "
                       "run it on one machine; a plant with many users keeps its database on a "
                       "PostgreSQL server."),
        QStringLiteral("aboutText"), this, true);
    // Top-left alignment keeps the text at the top when the tool column is taller.
    about->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    body->addWidget(about, 1);
    finish(body);
}

} // namespace tamsel
