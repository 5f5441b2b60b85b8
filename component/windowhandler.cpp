/*
 * Builds the title bar of a frameless window: an icon and a title on the left, a stretch, then
 * back, minimise, size and close buttons styled by StyleSheet::pushButton. Button clicks and
 * double clicks on the bar become signals, and the bar never moves or resizes the window itself.
 * On each show it installs an event filter on the top-level window it sits in, and keeps the size
 * button's accessible name in step with that window's state. The home flag set by the owner
 * decides whether a double click is passed on.
 */
#include "windowhandler.h"

#include "componentresources.h"
#include "stylesheet.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>

namespace {
const QString CloseIcon = QStringLiteral(":/images/close.png");
const QString MinimizeIcon = QStringLiteral(":/images/minimize.png");
const QString NormalSizeIcon = QStringLiteral(":/images/normalSize.png");
const QString MaximizeIcon = QStringLiteral(":/images/maximize.png");
const QString BackIcon = QStringLiteral(":/images/back.png");
const QString WindowIcon = QStringLiteral(":/images/rureruvud.png");
const QString BarColour = QStringLiteral("#34495E");
constexpr int TitleIconSide = 18;
constexpr int SideMargin = 6;
constexpr int ButtonSpacing = 4;
} // namespace

WindowHandler::WindowHandler(QWidget *parent) : QWidget(parent)
{
    // Called before any of the resource icon paths below is loaded.
    initComponentResources();
    setObjectName(QStringLiteral("WindowHandler"));
    setFixedHeight(BarHeight);
    // The object-name selector limits the bar colour to this widget. A plain QWidget rule would
    // also paint the labels and buttons inside it.
    setStyleSheet(QStringLiteral("QWidget#WindowHandler{background-color: %1;}").arg(BarColour));

    m_iconLabel = new QLabel(this);
    m_iconLabel->setPixmap(QIcon(WindowIcon).pixmap(TitleIconSide, TitleIconSide));
    m_titleLabel = new QLabel(tr("Rureruvud"), this);
    // Transparent, so that a page colour set on the window never shows behind the name.
    m_titleLabel->setStyleSheet(
        QStringLiteral("QLabel{background: transparent;}") +
        StyleSheet::label(13, QStringLiteral("bold"), QStringLiteral("#ffffff")));
    m_iconLabel->setStyleSheet(QStringLiteral("QLabel{background: transparent;}"));

    m_backButton = makeButton(BackIcon, QStringLiteral("#049372"), QStringLiteral("#36D7B7"),
                              QStringLiteral("#1BBC98"));
    // This overrides the 25 by 25 square that makeButton sets, so the back button is 50 wide.
    m_backButton->setFixedSize(BackWidth, BackHeight);
    m_backButton->setToolTip(tr("Back to Home."));
    m_minimizeButton = makeButton(MinimizeIcon, QStringLiteral("#34495E"),
                                  QStringLiteral("#DADFE1"), QStringLiteral("#34495E"));
    m_sizeButton = makeButton(NormalSizeIcon, QStringLiteral("#049372"), QStringLiteral("#36D7B7"),
                              QStringLiteral("#1BBC98"));
    m_closeButton = makeButton(CloseIcon, QStringLiteral("#E74C3C"), QStringLiteral("#F2784B"),
                               QStringLiteral("#E74C3C"));
    // Both stay hidden until setBackButtonVisible or setSizeButtonVisible shows them.
    m_backButton->hide();
    m_sizeButton->hide();
    // The buttons show only icons and take no keyboard focus, but a screen reader still lists
    // them and can press them: each says what it does. The size button's name follows the
    // window's state (nameSizeButton).
    m_backButton->setAccessibleName(m_backButton->toolTip());
    m_minimizeButton->setAccessibleName(tr("Minimize"));
    m_closeButton->setAccessibleName(tr("Close"));
    nameSizeButton();

    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(SideMargin, 0, SideMargin, 0);
    m_layout->setSpacing(ButtonSpacing);
    m_layout->addWidget(m_iconLabel);
    m_layout->addWidget(m_titleLabel);
    // The stretch takes the free width and pushes the four buttons against the right edge.
    m_layout->addStretch(1);
    m_layout->addWidget(m_backButton);
    m_layout->addWidget(m_minimizeButton);
    m_layout->addWidget(m_sizeButton);
    m_layout->addWidget(m_closeButton);

    // Clicks go straight out as the bar's own signals. The size button is the exception, because
    // its signal depends on the window's state.
    connect(m_closeButton, &QPushButton::clicked, this, &WindowHandler::closeWindow);
    connect(m_minimizeButton, &QPushButton::clicked, this, &WindowHandler::minimizeWindow);
    connect(m_backButton, &QPushButton::clicked, this, &WindowHandler::backToHome);
    connect(m_sizeButton, &QPushButton::clicked, this, &WindowHandler::onSizeClicked);
}

QPushButton *WindowHandler::makeButton(const QString &icon, const QString &normal,
                                       const QString &hover, const QString &pressed)
{
    auto *button = new QPushButton(this);
    button->setFixedSize(ButtonSide, ButtonSide);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(IconSide, IconSide));
    // Because the button takes no focus, a press leaves the keyboard focus where it was, and the
    // focus border of the button style never shows.
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(StyleSheet::pushButton(normal, hover, pressed));
    return button;
}

void WindowHandler::setBackButtonVisible(bool visible)
{
    m_backButton->setVisible(visible);
}

void WindowHandler::setSizeButtonVisible(bool visible)
{
    m_sizeButton->setVisible(visible);
}

void WindowHandler::setHomeFlag(bool home)
{
    m_home = home;
}

void WindowHandler::nameSizeButton()
{
    m_sizeButton->setAccessibleName(window()->isMaximized() ? tr("Restore") : tr("Maximize"));
}

void WindowHandler::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window's state changes from many places (this bar, a page that maximises the window,
    // the window manager): the size button is renamed on each change of the window it is in.
    if (m_watchedWindow != window()) {
        if (m_watchedWindow != nullptr)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window();
        m_watchedWindow->installEventFilter(this);
    }
    // The name is refreshed on every show, including the first, since no window was being watched
    // before then.
    nameSizeButton();
}

bool WindowHandler::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::WindowStateChange)
        nameSizeButton();
    // The base filter returns false, so the window still receives the event.
    return QWidget::eventFilter(watched, event);
}

void WindowHandler::onSizeClicked()
{
    // The state is read before the signal is emitted. The icon is swapped here, while the change
    // itself is left to whatever receives the signal.
    if (!window()->isMaximized()) {
        m_sizeButton->setIcon(QIcon(NormalSizeIcon));
        emit maximizeWindow();
    } else {
        m_sizeButton->setIcon(QIcon(MaximizeIcon));
        emit normalWindow();
    }
}

void WindowHandler::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The home page keeps its fixed size: only the other pages may be maximised.
    if (m_home) {
        // An ignored double click goes on to the parent widget.
        event->ignore();
        return;
    }
    if (window()->isMaximized())
        emit doubleClickNormal();
    else
        emit doubleClickMax();
    event->accept();
}

void WindowHandler::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // A QWidget subclass draws its style-sheet background only when it paints the PE_Widget
    // primitive itself; without this the bar colour would not appear.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
