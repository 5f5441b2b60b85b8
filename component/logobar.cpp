#include "logobar.h"

#include "componentresources.h"

#include <QPainter>
#include <QStyleOption>

LogoBar::LogoBar(QWidget *parent, const QString &image) : QWidget(parent)
{
    initComponentResources();
    setFixedHeight(BarHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setImage(image);
}

void LogoBar::setImage(const QString &image)
{
    m_image = image;
    setStyleSheet(QStringLiteral("QWidget{ border-image: url(%1); }").arg(image));
}

void LogoBar::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    // A plain QWidget subclass draws its style sheet only through the widget primitive.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
