/*
 * Builds the two side sheets lazily and keeps their state between calls. The printer sheet is a
 * fixed-width scroll area put into a layout on the banner, with a stretch to its right. The
 * connection sheet is a child of the window, placed by hand over the page stack's right edge and
 * moved by one geometry animation. holdConnection() must run before openConnection() or place(),
 * which do nothing until it has. close() stops the slide and hides both sheets.
 */
#include "sidesheets.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>

SideSheets::SideSheets(QWidget *window, QWidget *pageStack, QWidget *banner, QObject *parent)
    : QObject(parent), m_window(window), m_pageStack(pageStack), m_banner(banner)
{
}

QScrollArea *SideSheets::makeSheet(QWidget *panel, const char *colour, QWidget *parent) const
{
    auto *sheet = new QScrollArea(parent);
    sheet->setFrameShape(QFrame::NoFrame);
    sheet->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sheet->setFocusPolicy(Qt::NoFocus);
    // The scroll area paints the sheet colour; the viewport paints nothing, so that colour shows
    // behind the panel.
    QPalette ground = sheet->palette();
    ground.setColor(QPalette::Window, QColor(QLatin1String(colour)));
    sheet->setPalette(ground);
    sheet->setAutoFillBackground(true);
    sheet->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget reparents the panel into the sheet.
    sheet->setWidget(panel);
    sheet->hide();
    return sheet;
}

void SideSheets::showPrinter(QWidget *printerPanel)
{
    // Only the first call builds the sheet; later calls ignore printerPanel and just show the
    // existing sheet.
    if (m_printerSheet == nullptr) {
        m_printerSheet = makeSheet(printerPanel, "#2c3e50", m_banner);
        m_printerSheet->setWidgetResizable(true);
        m_printerSheet->setFixedWidth(PrinterPanelWidth);
        // The vertical Ignored policy lets the sheet take the banner's full height whatever the
        // panel asks for.
        m_printerSheet->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
        auto *over = new QHBoxLayout(m_banner);
        over->setContentsMargins(0, 0, 0, 0);
        over->addWidget(m_printerSheet);
        over->addStretch(1);
    }
    m_printerSheet->show();
}

QRect SideSheets::connectionGeometry(bool open) const
{
    // Over the page stack's right edge, as high as the stack; wide enough for the panel and
    // the scroll bar a short window gives it.
    const QRect area(m_pageStack->mapTo(m_window, QPoint(0, 0)), m_pageStack->size());
    const int width =
        ConnectionPanelWidth + m_connectionSheet->verticalScrollBar()->sizeHint().width();
    // Example: the stack at x 0 with width 800 gives right() 799. A 12-pixel scroll bar makes the
    // width 316, so the open left is 484 and the closed left is 800, just past the stack.
    const int left = open ? area.right() + 1 - width : area.right() + 1;
    return QRect(left, area.top(), width, area.height());
}

void SideSheets::holdConnection(QWidget *connectionPanel)
{
    if (m_connectionSheet != nullptr)
        return;
    m_connectionSheet = makeSheet(connectionPanel, "#f4f6f7", m_window);
    m_slide = new QPropertyAnimation(m_connectionSheet, "geometry", this);
    m_slide->setDuration(SlideMs);
}

void SideSheets::openConnection(QWidget *focus)
{
    if (m_connectionSheet == nullptr)
        return;
    // Stopping first makes a reopen during a slide start again from the closed position.
    m_slide->stop();
    m_connectionSheet->setGeometry(connectionGeometry(false));
    m_connectionSheet->show();
    m_connectionSheet->raise();
    m_slide->setStartValue(connectionGeometry(false));
    m_slide->setEndValue(connectionGeometry(true));
    m_slide->start();
    // The keyboard follows the operator into the panel; Esc brings both back.
    if (focus != nullptr)
        focus->setFocus(Qt::OtherFocusReason);
}

bool SideSheets::isConnectionOpen() const
{
    // This is true from the start of the slide, not only once it has ended.
    return m_connectionSheet != nullptr && m_connectionSheet->isVisible();
}

bool SideSheets::connectionHasFocus() const
{
    return m_connectionSheet != nullptr &&
           m_connectionSheet->isAncestorOf(QApplication::focusWidget());
}

void SideSheets::close()
{
    if (m_connectionSheet != nullptr) {
        m_slide->stop();
        m_connectionSheet->hide();
    }
    if (m_printerSheet != nullptr)
        m_printerSheet->hide();
}

void SideSheets::place()
{
    if (!isConnectionOpen())
        return;
    // The slide is stopped so that a running animation cannot overwrite the snapped geometry.
    m_slide->stop();
    m_connectionSheet->setGeometry(connectionGeometry(true));
}
