#include "adminsettingsoption.h"

#include "formstyle.h"
#include "settingscontrol.h"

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

AdminSettingsOption::AdminSettingsOption(QWidget *parent) : QWidget(parent)
{
    // A white ground from the palette, not a style sheet: a sheet on the page would reach every
    // control on it (see FormStyle).
    setPalette(FormStyle::normalPalette(palette()));
    setAutoFillBackground(true);
}

void AdminSettingsOption::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(OutlineColour, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(
        QRectF(OutlineLeft, OutlineTop, width() - OutlineRightInset, height() - OutlineBottomInset),
        OutlineRadius, OutlineRadius);
}

void AdminSettingsOption::ensureStyled()
{
    if (m_styled) {
        return;
    }
    m_styled = true;
    const auto cells = findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *cell : cells) {
        if (SettingsControl *control = SettingsControl::of(cell))
            control->setStyleDeferred(false);
    }
}

void AdminSettingsOption::controlEdited(QWidget *control)
{
    emit edited(control);
}

void AdminSettingsOption::announce(const QString &annotation)
{
    emit annotated(annotation);
}

void AdminSettingsOption::showEvent(QShowEvent *event)
{
    ensureStyled();
    QWidget::showEvent(event);
}
