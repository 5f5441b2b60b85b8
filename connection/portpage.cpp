/*
 * Gives the connection sub-pages their shared parts: the settings store and panel pointers, the
 * SlidingPage that moves each page's widget, and factories for buttons and combos sized to the
 * page rows. A subclass must call setPage before open() or close() is used, because only isOpen()
 * allows for a slide that does not exist yet.
 */
#include "portpage.h"

#include "slidingpage.h"
#include "stylesheet.h"

#include <QComboBox>
#include <QPushButton>

const char *const PortPage::TextColour = "#34495E";

PortPage::PortPage(PortSettings *store, QWidget *panel)
    : QObject(panel), m_store(store), m_panel(panel)
{
}

bool PortPage::isOpen() const
{
    return m_slide && m_slide->isOpen();
}

void PortPage::open()
{
    m_slide->open();
}

void PortPage::close()
{
    m_slide->close();
}

void PortPage::setPage(QWidget *page, const QRect &openRect)
{
    // The slide is parented to this page object, so it lives as long as the page does.
    m_slide = new SlidingPage(page, openRect, this);
}

QRect PortPage::pageRect(int height)
{
    return QRect(PageX, PageY, PageWidth, height);
}

QPushButton *PortPage::makeButton(const QString &text, QWidget *parent, int width)
{
    auto *button = new QPushButton(text, parent);
    button->setFixedSize(width, ButtonHeight);
    button->setStyleSheet(StyleSheet::pushButton(
        QStringLiteral("#5c97bf"), QStringLiteral("#67809F"), QStringLiteral("#34495E")));
    return button;
}

QComboBox *PortPage::makeCombo(const QStringList &items, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->addItems(items);
    // With RowHeight 26 this gives a 24-pixel combo.
    combo->setFixedHeight(RowHeight - 2);
    return combo;
}

QComboBox *PortPage::makeCodedCombo(const QStringList &names, const QList<int> &codes,
                                    QWidget *parent)
{
    QComboBox *combo = makeCombo({}, parent);
    // Pairs stop at the shorter list, so a name without a code, or a code without a name, is left
    // out.
    for (int i = 0; i < names.size() && i < codes.size(); ++i)
        combo->addItem(names.at(i), codes.at(i));
    return combo;
}
