/*
 * Moves a page between its closed and open rectangles with one reused geometry animation. The open
 * flag changes at once, before the animation ends, so a repeated open() or close() returns early.
 * The finished handler hides the page only if it is still closed by then.
 */
#include "slidingpage.h"

#include <QPropertyAnimation>
#include <QWidget>

SlidingPage::SlidingPage(QWidget *page, const QRect &openRect, QObject *parent)
    : QObject(parent), m_page(page), m_openRect(openRect)
{
    m_animation = new QPropertyAnimation(page, "geometry", this);
    connect(m_animation, &QPropertyAnimation::finished, this, [this] {
        if (!m_open)
            m_page->hide();
    });
    m_page->setGeometry(closedRect());
    m_page->hide();
}

void SlidingPage::open()
{
    if (m_open)
        return;
    m_open = true;
    m_page->show();
    m_page->raise();
    animateTo(m_openRect);
}

void SlidingPage::close()
{
    if (!m_open)
        return;
    m_open = false;
    animateTo(closedRect());
}

void SlidingPage::animateTo(const QRect &target)
{
    m_animation->stop();
    m_animation->setStartValue(m_page->geometry());
    m_animation->setEndValue(target);
    m_animation->start();
}
