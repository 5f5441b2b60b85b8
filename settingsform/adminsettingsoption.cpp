#include "adminsettingsoption.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace {
// The page's outline: a thin rounded frame just inside the page's margin.
constexpr int OutlineLeft = 18;
constexpr int OutlineTop = 22;
constexpr int OutlineRightInset = 19;
constexpr int OutlineBottomInset = 23;
constexpr int OutlineRadius = 3;
const QColor OutlineColour(193, 203, 205);
} // namespace

AdminSettingsOption::AdminSettingsOption(QWidget *parent) : QWidget(parent) {}

void AdminSettingsOption::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    // A plain QWidget subclass paints its style-sheet background only when asked to.
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(OutlineColour, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(
        QRectF(OutlineLeft, OutlineTop, width() - OutlineRightInset, height() - OutlineBottomInset),
        OutlineRadius, OutlineRadius);
}
