/*
 * Builds the program's main window and sends every command from it. The window is a fixed-size
 * client area holding a notice drop-down, two four-by-three grids of picture buttons, a scan box,
 * a painted banner, log-in/log-out/close buttons, labels and status panels, with a menu bar above.
 * Every menu entry and picture button passes its handler name to runCommand, which asks the access
 * gate and then compacts the database, backs it up, or shows the screen the gate names. guarded
 * turns thrown errors into error dialogs. The constructor builds the menu and contents before the
 * font pass, the gate and the notice board, because those steps need the finished widgets.
 */
#include "app/mainscrn.h"
#include "app/csvscreens_ui.h"
#include "app/access.h"
#include "app/artwork_ui.h"
#include "app/dialogs.h"
#include "app/helpers.h"
#include "app/loginscrn.h"
#include "app/noticeboard.h"
#include "app/scancode.h"
#include "app/screens.h"
#include "app/session.h"
#include "app/settings.h"
#include "app/skinengine_ui.h"
#include "data/database.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTimer>
#include <QToolButton>

namespace tamsel {

namespace {

// Fixed size of the central widget in pixels; buildContents lays every control out by absolute
// coordinates inside it, and the window is locked to this size plus the menu bar.
const int ClientWidth = 1199;
const int ClientHeight = 666;
// Size of one picture button; with ButtonGap a grid column or row advances 85 px across or 97 px
// down.
const int ButtonWidth = 81;
const int ButtonHeight = 93;
const int ButtonGap = 4;

// One place in a button grid; buildContents creates a button only where handler is set, so the
// glyph of an empty place is never drawn.
struct ButtonSpec {
    std::optional<Handler> handler;   // none: an empty place
    Glyph glyph;
};

// The picture buttons, row by row.
const ButtonSpec LeftButtons[3][4] = {
    {{Handler("sBitBtn10Click"), Glyph::Gear}, {Handler("sBitBtn11Click"), Glyph::Tree}, {Handler("sBitBtn14Click"), Glyph::Bell}, {Handler("sBitBtn15Click"), Glyph::Book}},
    {{Handler("sBitBtn16Click"), Glyph::List}, {Handler("sBitBtn17Click"), Glyph::Calendar}, {Handler("sBitBtn18Click"), Glyph::CalendarCheck}, {Handler("sBitBtn19Click"), Glyph::Wrench}},
    {{Handler("sBitBtn20Click"), Glyph::Request}, {std::nullopt, Glyph::Gear}, {std::nullopt, Glyph::Gear}, {std::nullopt, Glyph::Gear}},
};
// The right-hand grid, mirrored against the right edge of the client area by buildContents.
const ButtonSpec RightButtons[3][4] = {
    {{Handler("sBitBtn2Click"), Glyph::Checklist}, {Handler("sBitBtn3Cli"), Glyph::Building}, {Handler("sBitBtn4Click"), Glyph::Notebook}, {Handler("sBitBtn5Click"), Glyph::Person}},
    {{Handler("sBitBtn6Click"), Glyph::Warning}, {Handler("sBitBtn9Clic"), Glyph::Truck}, {Handler("sBitBtn7Click"), Glyph::Boxes}, {Handler("sBitBtn8Click"), Glyph::Arrows}},
    {{Handler("sBitBtn21Click"), Glyph::Chart}, {std::nullopt, Glyph::Gear}, {std::nullopt, Glyph::Gear}, {std::nullopt, Glyph::Gear}},
};

// Tile colours passed to glyphPixmap for the left and right button groups; PanelColour fills the
// status panels when the screen uses its own colours.
const QColor LeftTile(0x2f, 0x6d, 0xb5);
const QColor RightTile(0x3d, 0x8b, 0x6a);
const QColor PanelColour(0x2b, 0x4a, 0x6b);

// The picture in the middle of the screen with the product's banner on it.
class Banner : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Paints the whole banner by hand with fixed pixel coordinates, laid out for the 425 by 473
    // geometry buildContents gives it.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Shrinking by half a pixel puts the 1 px outline on pixel centres so the antialiased
        // border stays sharp and is not clipped at the edges.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QLinearGradient sky(0, 0, 0, height());
        sky.setColorAt(0, QColor(0x1b, 0x3f, 0x73));
        sky.setColorAt(0.55, QColor(0x3b, 0x76, 0xb8));
        sky.setColorAt(1, QColor(0xd9, 0xe6, 0xf4));
        p.setPen(QPen(QColor(0x12, 0x2c, 0x52), 1));
        p.setBrush(sky);
        p.drawRoundedRect(r, 10, 10);

        // a plant skyline along the bottom
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1d, 0x35, 0x57, 200));
        QPainterPath plant;
        // Every skyline point is measured up from 12 px above the bottom; the x values stop at 350
        // and the last stretch runs to 12 px short of the right edge.
        const qreal base = height() - 12;
        plant.moveTo(12, base);
        plant.lineTo(12, base - 45);
        plant.lineTo(70, base - 62);
        plant.lineTo(70, base - 45);
        plant.lineTo(128, base - 62);
        plant.lineTo(128, base - 45);
        plant.lineTo(186, base - 62);
        plant.lineTo(186, base - 38);
        plant.lineTo(230, base - 38);
        plant.lineTo(230, base - 80);
        plant.lineTo(248, base - 80);
        plant.lineTo(248, base - 38);
        plant.lineTo(300, base - 38);
        plant.lineTo(300, base - 84);
        plant.lineTo(350, base - 84);
        plant.lineTo(350, base - 52);
        plant.lineTo(width() - 12, base - 52);
        plant.lineTo(width() - 12, base);
        plant.closeSubpath();
        p.drawPath(plant);
        // Two translucent ellipses drawn just above the narrow tall block at x 230 to 248.
        p.setBrush(QColor(255, 255, 255, 70));
        p.drawEllipse(QPointF(244, base - 92), 11, 6);
        p.drawEllipse(QPointF(258, base - 102), 13, 7);

        QPixmap gear = splashPicture(180, 180);
        p.setOpacity(0.9);
        // Centres the 180 px picture horizontally: at the usual width of 425 it starts at x 122.5,
        // 40 px from the top.
        p.drawPixmap(QPointF((width() - 180) / 2.0, 40), gear);
        p.setOpacity(1);

        QFont title(QStringLiteral("Palatino Linotype"));
        title.setStyleHint(QFont::Serif);
        title.setPixelSize(64);
        title.setItalic(true);
        title.setBold(true);
        p.setFont(title);
        // The title band spans y 232 to 312; the dark copy drawn 3 px down and right first gives a
        // drop shadow beneath the white text.
        const QRectF titleRect(0, 232, width(), 80);
        p.setPen(QColor(0, 0, 0, 110));
        p.drawText(titleRect.translated(3, 3), Qt::AlignCenter, QStringLiteral("TAMSEL"));
        p.setPen(Qt::white);
        p.drawText(titleRect, Qt::AlignCenter, QStringLiteral("TAMSEL"));

        QFont slogan(QStringLiteral("Palatino Linotype"));
        slogan.setStyleHint(QFont::Serif);
        slogan.setPixelSize(29);
        slogan.setItalic(true);
        p.setFont(slogan);
        p.setPen(QColor(0xfb, 0xf3, 0xd5));
        p.drawText(QRectF(0, 306, width(), 44), Qt::AlignCenter, QStringLiteral("A CMMS for the rest of us."));
    }
};

// A picture button: the picture above a caption that wraps onto two lines when it must.
class PictureButton : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    // Lets the style draw only the button frame, with text and icon cleared, and then places the
    // icon and caption itself so the caption can wrap.
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter p(this);
        QStyleOptionToolButton opt;
        initStyleOption(&opt);
        opt.text.clear();
        opt.icon = QIcon();
        p.drawComplexControl(QStyle::CC_ToolButton, opt);
        const QSize is = iconSize();
        // The icon is centred horizontally 9 px from the top and drawn greyed when the button is
        // disabled.
        icon().paint(&p, QRect((width() - is.width()) / 2, 9, is.width(), is.height()), Qt::AlignCenter,
                     isEnabled() ? QIcon::Normal : QIcon::Disabled);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setStyleHint(QFont::SansSerif);
        f.setPixelSize(11);
        f.setBold(true);
        p.setFont(f);
        p.setPen(palette().color(QPalette::ButtonText));
        // With the 48 px icon and a 93 by 81 button the caption box starts at y 61 and is 75 by 30
        // px, room for two wrapped 11 px lines; TextShowMnemonic turns an ampersand into an
        // underline.
        p.drawText(QRect(3, 9 + is.height() + 4, width() - 6, height() - is.height() - 15),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic, text());
    }
};

// Creates one positioned status label; vertical centring is always added to the alignment the
// caller passes.
QLabel *panel(QWidget *parent, const QString &name, const QRect &geometry, Qt::Alignment align)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(geometry);
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
}

} // namespace

// The window flags give a window that can be minimised and closed but asks not to be resized.
Tmainscreen::Tmainscreen(Database &db, QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                              | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_db(db),
      m_terminate([] { QCoreApplication::exit(0); })
{
    setObjectName(QStringLiteral("mainscreen"));
    QFont f(QStringLiteral("Consolas"));
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(13);
    setFont(f);

    // The skin the settings file names, applied to the whole program.
    applyStartupSkin();

    // showEvent reads this path later; if it is empty the program ends as soon as the window first
    // shows.
    session().DatabaseFilePath = m_db.path();
    const QString version = FileVersionText();
    setWindowTitle(QStringLiteral("Tamsel.  A CMMS for the rest of us.  Version : ") + version);

    buildMenu();
    buildContents();

    // sPanel3 is not filled here; it stays empty until the timer's first tick a second after
    // start.
    sPanel2->setText(QStringLiteral("Tamsel.  A CMMS for the rest of us.      Brankel Software  -  maintenance software for the small plant."));
    sPanel1->setText(QStringLiteral("Date : ") + LongDateText(TodayText()));
    sPanel4->setText(QStringLiteral("A Computerized Maintenance Management System. Ver: ") + version);
    sLabel1->setText(QStringLiteral("Database: ") + QDir::toNativeSeparators(m_db.path())
                     + (m_db.isReadOnly() ? QStringLiteral("   (read-only: changes cannot be saved)") : QString()));
    sLabel2->setText(QStringLiteral("User : "));

    // Every control of the screen carries the screen's fixed-pitch font itself: under a style
    // sheet (a skin) Qt gives controls that only inherit it the application's font instead.
    // Pop-up windows (the menus, the drop-down list) keep the application's font, as they do
    // without a skin.
    for (QWidget *w : findChildren<QWidget *>())
        if (!w->isWindow() && !w->testAttribute(Qt::WA_SetFont))
            w->setFont(font());

    // Created after buildMenu, whose actions call runCommand through this gate; nothing can
    // trigger them before the constructor returns.
    m_gate = std::make_unique<AccessGate>(m_db);
    // Needs noticebox and m_noticeModel, so it must follow buildContents.
    buildNotice();

    // Ticks once a second to refresh the clock panel through Timer1Timer.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &Tmainscreen::Timer1Timer);
    Timer1->start();

    // Centres the window on the usable area of the primary screen; without a primary screen it
    // stays where Qt places it.
    if (QScreen *s = QApplication::primaryScreen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

Tmainscreen::~Tmainscreen() = default;

// Fills the menu bar. Entries named by a Handler take their caption and object name from the
// command table and run through runCommand; log in, log off, exit and help connect straight to
// their slots.
void Tmainscreen::buildMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    // Adds a command to a pull-down menu. The handler is captured by value so the action keeps its
    // own copy after this call returns.
    auto command = [this](QMenu *menu, Handler handler) {
        const CommandDef &c = commandOf(handler);
        QAction *a = menu->addAction(c.caption);
        a->setObjectName(c.control);
        connect(a, &QAction::triggered, this, [this, handler] { runCommand(handler.text()); });
        return a;
    };
    // Like command, but puts the action straight on the bar as a clickable top-level item with no
    // menu under it.
    auto barCommand = [this, bar](Handler handler) {
        const CommandDef &c = commandOf(handler);
        QAction *a = bar->addAction(c.caption);
        a->setObjectName(c.control);
        connect(a, &QAction::triggered, this, [this, handler] { runCommand(handler.text()); });
    };

    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    QAction *logIn = file->addAction(QStringLiteral("&Log &In"));
    logIn->setObjectName(QStringLiteral("LogIn1"));
    connect(logIn, &QAction::triggered, this, &Tmainscreen::sBitBtn12Click);
    QAction *logOff = file->addAction(QStringLiteral("Log &Off"));
    logOff->setObjectName(QStringLiteral("LogOff1"));
    connect(logOff, &QAction::triggered, this, &Tmainscreen::sBitBtn13Click);
    file->addSeparator();
    QAction *exit = file->addAction(QStringLiteral("&Exit"));
    exit->setObjectName(QStringLiteral("Exit1"));
    connect(exit, &QAction::triggered, this, &Tmainscreen::sBitBtn1Click);

    QMenu *setUp = bar->addMenu(QStringLiteral("&Set Up"));
    setUp->setObjectName(QStringLiteral("SetUp1"));
    QMenu *lists = setUp->addMenu(QStringLiteral("&Pick List Databases"));
    lists->setObjectName(QStringLiteral("PickListDatabases1"));
    for (Handler h : std::initializer_list<Handler>{"Department1Click", "FailureCode1Click", "Locations1Click",
                                                    "PriorityCodes1Click", "StatusCodes1Click", "radesPersonCodes1Click",
                                                    "WarrantyTypes1Click", "WorkOrderTypes1Click"})
        command(lists, h);
    command(setUp, "ChangeSkins1Click");
    command(setUp, "CompactDatabase1Click");
    command(setUp, "BackUpDatabase1Click");
    setUp->addSeparator();
    // The CSV entries come from another module and are appended under the separator at the bottom
    // of Set Up.
    addCsvMenuEntries(setUp, m_db, this);

    QMenu *admin = bar->addMenu(QStringLiteral("&Admin"));
    admin->setObjectName(QStringLiteral("Admin1"));
    for (Handler h : std::initializer_list<Handler>{"Company1Click", "DailyLog1Click", "Employees1Click",
                                                    "Inventory1Click", "AdjustInventory1Click", "Supplier1Click",
                                                    "PurchaseOrders1Click"})
        command(admin, h);

    barCommand("Equipment1Click");
    barCommand("EquipmentTree1Click");
    barCommand("WorkRequest1Click");
    barCommand("Reports1Click");
    QAction *help = bar->addAction(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    connect(help, &QAction::triggered, this, &Tmainscreen::Help1Click);

    QMenu *about = bar->addMenu(QStringLiteral("A&Bout"));
    about->setObjectName(QStringLiteral("ABout1"));
    for (Handler h : std::initializer_list<Handler>{"Author1Click", "BrankelSoftware1Click", "Tamsel1Click"})
        command(about, h);
}

// Makes one grid button from the command table entry: its object name, caption and click all
// follow the handler. The caller sets the icon.
QToolButton *Tmainscreen::pictureButton(QWidget *parent, Handler handler, int x, int y)
{
    const CommandDef *c = &commandOf(handler);
    auto *b = new PictureButton(parent);
    b->setObjectName(c->control);
    b->setText(c->caption);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setGeometry(x, y, ButtonWidth, ButtonHeight);
    b->setIconSize(QSize(48, 48));
    b->setFocusPolicy(Qt::StrongFocus);
    connect(b, &QToolButton::clicked, this, [this, handler] { runCommand(handler.text()); });
    return b;
}

// m_ownColours starts at -1, so the first call always applies a choice; later calls with the same
// value return at once. It also returns before buildContents has made the client widget. An empty
// sheet removes the screen's rules so the skin's apply.
void Tmainscreen::useOwnColours(bool own)
{
    if (m_ownColours == int(own) || !m_client)
        return;
    m_ownColours = int(own);
    auto sheet = [own](const QString &text) { return own ? text : QString(); };
    m_client->setStyleSheet(sheet(QStringLiteral(
        "#client { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #eef2f7, stop:1 #d5dde8); }"
        "QToolButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #e1e7ef);"
        " border: 1px solid #9aa9bb; border-radius: 6px; padding-top: 6px; color: #1b2b40; }"
        "QToolButton:hover { border: 1px solid #2f6db5; background: #f4f8ff; }"
        "QToolButton:pressed { background: #cddcf0; }"
        "QToolButton:focus { border: 2px solid #2f6db5; }")));
    m_caption->setStyleSheet(sheet(QStringLiteral("color: #1b2b40; font-weight: bold;")));
    for (QLabel *l : {sLabel1, sLabel2})
        l->setStyleSheet(sheet(QStringLiteral("color: #1b2b40;")));
    const QString panelSheet = QStringLiteral("QLabel { background: %1; color: white; border: 1px solid %2;"
                                              " border-radius: 3px; padding: 0 8px; }")
                                   .arg(PanelColour.name(), PanelColour.darker(150).name());
    for (QLabel *l : {sPanel1, sPanel3, sPanel4})
        l->setStyleSheet(sheet(panelSheet));
    sPanel2->setStyleSheet(sheet(panelSheet + QStringLiteral("QLabel { border-radius: 0; }")));
}

// The base class handles the event first; any style change re-checks whether an application style
// sheet is now present.
void Tmainscreen::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // A skin applied or taken off while the program runs.
    if (event->type() == QEvent::StyleChange)
        useOwnColours(qApp->styleSheet().isEmpty());
}

// Builds every control at fixed coordinates inside the 1199 by 666 client widget, then locks the
// window to that size plus the menu bar.
void Tmainscreen::buildContents()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(ClientWidth, ClientHeight);
    client->setAutoFillBackground(true);
    m_client = client;
    setCentralWidget(client);

    auto *caption = new QLabel(QStringLiteral("Quick view of Alarms and unclosed Work Orders and PM's"), client);
    caption->setObjectName(QStringLiteral("sLabel3"));
    caption->setGeometry(8, 6, 700, 18);
    m_caption = caption;

    // Editable with a read-only line edit, no completer and no insertion, so the box shows a line
    // but the user cannot type new entries; the uniform-size, batched list view keeps long notice
    // lists quick to open.
    noticebox = new QComboBox(client);
    noticebox->setObjectName(QStringLiteral("noticebox"));
    noticebox->setGeometry(8, 26, ClientWidth - 16, 26);
    noticebox->setEditable(true);
    noticebox->lineEdit()->setReadOnly(true);
    noticebox->setCompleter(nullptr);
    noticebox->setInsertPolicy(QComboBox::NoInsert);
    noticebox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    noticebox->setMaxVisibleItems(20);
    auto *view = new QListView(noticebox);
    view->setUniformItemSizes(true);
    view->setLayoutMode(QListView::Batched);
    noticebox->setView(view);
    // Parented to the window, so it lives as long as the screen and survives a change of combo box
    // view.
    m_noticeModel = new NoticeLines(this);
    noticebox->setModel(m_noticeModel);

    const int top = 64;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) {
            // Rows start at y 64, 161 and 258; left columns sit at x 8, 93, 178 and 263.
            const int y = top + row * (ButtonHeight + ButtonGap);
            if (const auto &h = LeftButtons[row][col].handler) {
                QToolButton *b = pictureButton(client, *h, 8 + col * (ButtonWidth + ButtonGap), y);
                b->setIcon(glyphPixmap(LeftButtons[row][col].glyph, LeftTile));
            }
            if (const auto &h = RightButtons[row][col].handler) {
                // Right grid origin is 1199 - 8 - 324 - 12 = 855, so its last column ends at 1191,
                // 8 px from the right edge like the left margin.
                const int x0 = ClientWidth - 8 - 4 * ButtonWidth - 3 * ButtonGap;
                QToolButton *b = pictureButton(client, *h, x0 + col * (ButtonWidth + ButtonGap), y);
                b->setIcon(glyphPixmap(RightButtons[row][col].glyph, RightTile));
            }
        }

    // A keyboard-wedge scanner types the code on a label and Enter.
    const int scanY = top + 3 * (ButtonHeight + ButtonGap) + 60;
    // Sits at y 415, below the three button rows, as wide as a grid (336 px).
    auto *scanLabel = new QLabel(QStringLiteral("Scan or type a code"), client);
    scanLabel->setObjectName(QStringLiteral("scanlabel"));
    scanLabel->setGeometry(8, scanY, 4 * ButtonWidth + 3 * ButtonGap, 20);
    m_scanBox = new QLineEdit(client);
    m_scanBox->setObjectName(QStringLiteral("scanbox"));
    m_scanBox->setGeometry(8, scanY + 22, 4 * ButtonWidth + 3 * ButtonGap, 28);
    m_scanBox->setMaxLength(100);
    scanLabel->setBuddy(m_scanBox);
    // The text is read and the box cleared before the code is opened, so the next scan starts in
    // an empty box even if opening shows a dialog.
    connect(m_scanBox, &QLineEdit::returnPressed, this, [this] {
        const QString code = m_scanBox->text();
        m_scanBox->clear();
        openScannedCode(code);
    });

    auto *banner = new Banner(client);
    banner->setObjectName(QStringLiteral("Image1"));
    // (1199 - 425) / 2 gives x 387; the banner runs from y 64 to 537, between the two grids.
    banner->setGeometry((ClientWidth - 425) / 2, top, 425, 473);

    // Builds one of the wide buttons with a 28 px glyph beside its text and connects it straight
    // to a member slot, bypassing runCommand.
    auto textButton = [this, client](const QString &name, const QString &text, Glyph glyph, const QColor &tile,
                                     const QRect &geometry, void (Tmainscreen::*slot)()) {
        auto *b = new QToolButton(client);
        b->setObjectName(name);
        b->setText(text);
        b->setIcon(glyphPixmap(glyph, tile, 28));
        b->setIconSize(QSize(28, 28));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setGeometry(geometry);
        connect(b, &QToolButton::clicked, this, slot);
        return b;
    };
    // y 505, leaving room under the scan box; the Close button is right-aligned at x 1061.
    const int lowY = top + 3 * (ButtonHeight + ButtonGap) + 150;
    textButton(QStringLiteral("sBitBtn12"), QStringLiteral("Log In"), Glyph::Key, QColor(0xc0, 0x8a, 0x1e),
               QRect(8, lowY, 130, 44), &Tmainscreen::sBitBtn12Click);
    textButton(QStringLiteral("sBitBtn13"), QStringLiteral("Log out"), Glyph::Door, QColor(0x6b, 0x6f, 0x78),
               QRect(146, lowY, 130, 44), &Tmainscreen::sBitBtn13Click);
    textButton(QStringLiteral("sBitBtn1"), QStringLiteral("&Close"), Glyph::Cross, QColor(0xb0, 0x3a, 0x2e),
               QRect(ClientWidth - 8 - 130, lowY, 130, 44), &Tmainscreen::sBitBtn1Click);

    // y 545, just under the banner; the database label is right-aligned on the left half, the user
    // label on the right half.
    const int labelY = top + 473 + 8;
    sLabel1 = new QLabel(client);
    sLabel1->setObjectName(QStringLiteral("sLabel1"));
    sLabel1->setGeometry(8, labelY, ClientWidth / 2 - 16, 20);
    sLabel1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sLabel2 = new QLabel(client);
    sLabel2->setObjectName(QStringLiteral("sLabel2"));
    sLabel2->setGeometry(ClientWidth / 2 + 8, labelY, ClientWidth / 2 - 16, 20);

    // Status panels start at y 571. sPanel3 fills what is left of the row (261 px), and sPanel2
    // takes the strip from y 609 to the bottom, 57 px high.
    const int statusY = labelY + 26;
    sPanel1 = panel(client, QStringLiteral("sPanel1"), QRect(8, statusY, 370, 30), Qt::AlignLeft);
    sPanel4 = panel(client, QStringLiteral("sPanel4"), QRect(384, statusY, 540, 30), Qt::AlignHCenter);
    sPanel3 = panel(client, QStringLiteral("sPanel3"), QRect(930, statusY, ClientWidth - 8 - 930, 30), Qt::AlignLeft);
    sPanel2 = panel(client, QStringLiteral("sPanel2"), QRect(0, statusY + 38, ClientWidth, ClientHeight - statusY - 38),
                    Qt::AlignHCenter);
    // Setting a font here marks sPanel2 with WA_SetFont, so the constructor's font pass leaves
    // this larger font in place.
    QFont credit = sPanel2->font();
    credit.setPixelSize(16);
    sPanel2->setFont(credit);
    // The first call sets the colours to match whether a skin is active at start-up.
    useOwnColours(qApp->styleSheet().isEmpty());

    adjustSize();
    setFixedSize(ClientWidth, ClientHeight + menuBar()->sizeHint().height());
}

// Writes the notice board file from the database and loads the drop-down from that file, so the
// list matches what was written.
void Tmainscreen::buildNotice()
{
    // The drop-down shows the file as written, read back in one piece.
    try {
        // If writing or loading throws a TamselError, the lines are built again in memory and the
        // error is shown; other exceptions pass out of the constructor.
        writeNoticeBoard(m_db, appPaths().noticeFile);
        m_noticeModel->load(appPaths().noticeFile);
    } catch (const TamselError &e) {
        // The notice file could not be written: show what was found all the same.
        m_noticeModel->setLines(noticeBoardLines(m_db));
        dialogs().error(e.text());
    }
    // No line is selected at start, so the edit part stays blank until the user picks one.
    noticebox->setCurrentIndex(-1);
    noticebox->setEditText(QString());   // the edit part stays empty: no hint either
}

QStringList Tmainscreen::noticeLines() const { return m_noticeModel->lines(); }

// Runs fn and shows any Error it throws in an error dialog; other exceptions propagate.
void Tmainscreen::guarded(const std::function<void()> &fn)
{
    try {
        fn();
    } catch (const Error &e) {
        dialogs().error(e.text());
    }
}

// Every menu entry, picture button and scanned code ends here; the gate decides, under the current
// rights, whether the command may run and which screen it opens.
void Tmainscreen::runCommand(const QString &handler)
{
    guarded([&] {
        const GateResult r = m_gate->run(handler, dialogs());
        // A refused result ends the command without an error; any message is the gate's job, since
        // it is given the dialogs.
        if (!r)
            return;
        // Compact and back up have no screen of their own and are handled here instead of through
        // showScreen.
        if (handler == Handler("CompactDatabase1Click").text())
            compactDatabase();
        else if (handler == Handler("BackUpDatabase1Click").text())
            backUpDatabase();
        else
            showScreen(r.screen, dialogs());
    });
}

// Blank or all-space input does nothing; otherwise the code is looked up as a machine or an
// inventory item.
void Tmainscreen::openScannedCode(const QString &text)
{
    if (text.trimmed().isEmpty())
        return;
    guarded([&] {
        const ScannedCode found = findScannedCode(m_db, text);
        if (!found) {
            dialogs().message(unknownCodeText(text));
            return;
        }
        // The screen opens as its own button opens it, behind the same gate and rights; it
        // puts the record in hand as it shows.
        const bool machine = found.kind == ScannedCode::Kind::Machine;
        // The record request is set before the command and cleared after it returns, so a screen
        // the gate refuses does not leave a request behind for the next opening.
        requestScreenRecord(machine ? ScreenId::Equipment : ScreenId::Inventory, found.item.rowId);
        // Goes through runCommand, not showScreen, so the same gate check as the screen's own
        // button applies.
        runCommand(machine ? Handler("sBitBtn10Click").text() : Handler("sBitBtn7Click").text());
        clearScreenRecords();
    });
}

void Tmainscreen::Timer1Timer()
{
    // Runs every second; the panel shows the current time in twelve-hour form.
    sPanel3->setText(QStringLiteral("Time : ") + TwelveHourText(TimeText()));
}

void Tmainscreen::Help1Click()
{
    // Inside guarded, so failing to open the help file shows an error instead of throwing out of
    // the slot.
    guarded([] { OpenDocument(appPaths().helpFile); });
}

// Routes the menu click through runCommand so the gate is checked before compacting.
void Tmainscreen::CompactDatabase1Click() { runCommand(Handler("CompactDatabase1Click").text()); }

// Without a database connection nothing happens and nothing is shown.
void Tmainscreen::compactDatabase()
{
    if (!m_db.isConnected())
        return;
    dialogs().message(QStringLiteral("Compacting Database PEM"));
    try {
        m_db.compact();
    } catch (const DbError &e) {
        dialogs().message(e.text());
        throw;
    }
}

// Does nothing without a connection or when the file dialog returns no name.
void Tmainscreen::backUpDatabase()
{
    if (!m_db.isConnected())
        return;
    // The dialog starts beside the database (a backup kept with the plant's files).
    const QString file = dialogs().saveFile(QStringLiteral("Back Up Database"),
                                            QFileInfo(appPaths().databaseFile).absolutePath(),
                                            QStringLiteral("Tamsel database (*.ABS);;All files (*)"));
    if (file.isEmpty())
        return;
    // The file dialog asked before a file of that name is replaced; it stays until the new
    // copy is whole.
    const bool replace = QFileInfo::exists(file);
    // Window-modal over the main screen; with a 500 ms minimum duration a short backup finishes
    // before the dialog appears.
    QProgressDialog progress(QStringLiteral("Backing up the database..."), QStringLiteral("Cancel"), 0, 100, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    m_db.backupTo(
        file,
        [&progress](int done, int total) {
            // The 64-bit product stops done * 100 from overflowing on large totals: 50 of 200
            // gives 25%. A zero total shows 0 instead of dividing by zero.
            progress.setValue(total > 0 ? int(qint64(done) * 100 / total) : 0);
            // Lets the dialog repaint and receive a click on Cancel while the copy runs; the
            // callback then returns false.
            QCoreApplication::processEvents();
            return !progress.wasCanceled();
        },
        replace);
    progress.reset();
    dialogs().message(QStringLiteral("The database was backed up to \"%1\".").arg(QFileInfo(file).absoluteFilePath()));
}

// Closing from the button or the Exit menu ends the program the same way the window's close box
// does.
void Tmainscreen::sBitBtn1Click() { terminate(); }

void Tmainscreen::sBitBtn12Click()
{
    // Without a login screen set, only the user label is refreshed.
    if (m_login)
        m_login->exec();
    // However the login screen closed, the label shows who is now in.
    sLabel2->setText(QStringLiteral(" User : ") + session().CurrentUserName);
}

// Logs the current user out and says so in the user label.
void Tmainscreen::sBitBtn13Click()
{
    logout();
    sLabel2->setText(QStringLiteral("User Logged out"));
}

void Tmainscreen::terminate()
{
    // An empty function, such as one a test sets, makes ending the program do nothing.
    if (m_terminate)
        m_terminate();
}

void Tmainscreen::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only the first show runs the start-up check; later shows, such as after a minimise, skip it.
    if (m_shown)
        return;
    m_shown = true;
    // Deferred with a zero timer so the window is fully shown before the program ends or the modal
    // login screen opens over it.
    QTimer::singleShot(0, this, [this] {
        if (session().DatabaseFilePath.isEmpty()) {
            terminate();
            return;
        }
        if (m_loginOnShow)
            sBitBtn12Click();
    });
}

void Tmainscreen::closeEvent(QCloseEvent *event)
{
    // The close is accepted and then handed to m_terminate; the default one stops the event loop
    // with exit code 0.
    event->accept();
    terminate();
}

} // namespace tamsel
