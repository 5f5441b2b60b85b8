#pragma once

#include <QObject>
#include <QRect>

class QPropertyAnimation;
class QScrollArea;
class QWidget;

// The two side panels of the home page, each in a frameless sheet of its own colour that lies
// over the page instead of pushing it aside: a page that moved its buttons when a panel opened
// sent the operator's next click to the wrong one. The printer's information covers the left of
// the banner, the one part of the page without controls; the connection panel slides in over
// the right edge of the page stack. On a short screen a panel scrolls instead of losing its
// foot. Each sheet is made when first shown.
class SideSheets : public QObject
{
    Q_OBJECT
public:
    static constexpr int PrinterPanelWidth = 300;
    static constexpr int ConnectionPanelWidth = 304;
    static constexpr int SlideMs = 200;

    // The connection sheet lies on `window` over `pageStack`; the printer sheet inside `banner`.
    SideSheets(QWidget *window, QWidget *pageStack, QWidget *banner, QObject *parent = nullptr);

    void showPrinter(QWidget *printerPanel);
    // Puts the connection panel into its sheet (hidden), once, as soon as it is made.
    void holdConnection(QWidget *connectionPanel);
    // Slides the connection panel in; `focus` takes the keyboard.
    void openConnection(QWidget *focus);
    bool isConnectionOpen() const;
    // Whether the keyboard is in the connection panel.
    bool connectionHasFocus() const;
    // Hides both sheets.
    void close();
    // Keeps an open connection sheet at the page stack's edge (the window was resized).
    void place();

private:
    QScrollArea *makeSheet(QWidget *panel, const char *colour, QWidget *parent) const;
    QRect connectionGeometry(bool open) const;

    QWidget *m_window = nullptr;
    QWidget *m_pageStack = nullptr;
    QWidget *m_banner = nullptr;
    QScrollArea *m_printerSheet = nullptr;
    QScrollArea *m_connectionSheet = nullptr;
    QPropertyAnimation *m_slide = nullptr;
};
