#pragma once

#include <QObject>
#include <QRect>

class QPropertyAnimation;
class QWidget;

// The two states of one sub-page of the connection panel: closed (a zero-size rectangle at the
// page's corner) and open (its full rectangle). Each change is animated on the widget's
// "geometry" property with the default animation length. A closed page is also hidden once its
// animation has ended, so that the keyboard cannot reach its controls.
class SlidingPage : public QObject
{
    Q_OBJECT

public:
    SlidingPage(QWidget *page, const QRect &openRect, QObject *parent = nullptr);

    bool isOpen() const { return m_open; }
    QRect openRect() const { return m_openRect; }
    QRect closedRect() const { return QRect(m_openRect.topLeft(), QSize(0, 0)); }
    QWidget *page() const { return m_page; }

public slots:
    void open();
    void close();

private:
    void animateTo(const QRect &target);

    QWidget *m_page = nullptr;
    QRect m_openRect;
    QPropertyAnimation *m_animation = nullptr;
    bool m_open = false;
};
