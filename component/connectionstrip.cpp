/*
 * Builds the strip's labels once and afterwards only rewrites their texts and the dot's colour, so
 * callers drive it through setPort, setPrinter and setState in any order. One sheet on the strip
 * styles every label, and the dot alone carries its own sheet, replaced on each setState.
 */
#include "connectionstrip.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>

namespace {
const QString StripColour = QStringLiteral("#2c3e50");
const QString TextColour = QStringLiteral("#ecf0f1");
const QString QuietColour = QStringLiteral("#bdc3c7");
constexpr int SideMargin = 10;
constexpr int PartSpacing = 18;
constexpr int TextPixelSize = 12;
} // namespace

ConnectionStrip::ConnectionStrip(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ConnectionStrip"));
    // Without this attribute a plain QWidget does not paint the sheet's background-color, and the
    // strip would show its parent's ground.
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(StripHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The first arg fills %1 and %2 together, the next %3, the last %4; QLabel#ConnectionPort is
    // more specific than QLabel, so the port text takes the quiet colour.
    setStyleSheet(QStringLiteral("QWidget#ConnectionStrip{background-color: %1;}"
                                 "QLabel{border: none; background: transparent; color: %2; "
                                 "font-size: %3px;}"
                                 "QLabel#ConnectionPort{color: %4;}")
                      .arg(StripColour, TextColour)
                      .arg(TextPixelSize)
                      .arg(QuietColour));

    m_dot = new QLabel(this);
    m_dot->setFixedSize(DotSide, DotSide);
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("ConnectionState"));
    m_printer = new QLabel(this);
    m_printer->setObjectName(QStringLiteral("ConnectionPrinter"));
    m_port = new QLabel(this);
    m_port->setObjectName(QStringLiteral("ConnectionPort"));
    m_port->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A long device path or printer name gives way before the state does.
    m_printer->setMinimumWidth(0);
    m_port->setMinimumWidth(0);
    // Ignored lets the layout give these labels less than their text needs; the stretches of 2 and
    // 3 then share the width left after the state.
    m_printer->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_port->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(SideMargin, 0, SideMargin, 0);
    m_layout->setSpacing(PartSpacing);
    auto *state = new QHBoxLayout;
    state->setSpacing(6);
    state->addWidget(m_dot);
    state->addWidget(m_state);
    m_layout->addLayout(state);
    m_layout->addWidget(m_printer, 2);
    m_layout->addWidget(m_port, 3);
    // An empty state with the grey dot, so the dot has a colour from the start.
    setState(QString(), Idle);
}

void ConnectionStrip::setPort(const QString &kind, const QString &where)
{
    // Two spaces part kind and place: "USB" and "/dev/usb/lp0" give "USB  /dev/usb/lp0". The tool
    // tip keeps the whole text when the label is cut.
    m_port->setText(where.isEmpty() ? kind : kind + QStringLiteral("  ") + where);
    m_port->setToolTip(m_port->text());
}

void ConnectionStrip::setPrinter(const QString &name)
{
    m_printer->setText(name);
    m_printer->setToolTip(name);
}

void ConnectionStrip::setState(const QString &text, Tone tone)
{
    m_tone = tone;
    m_state->setText(text);
    // A radius of half the side, 5 for the 10-pixel dot, rounds the label's square into a circle.
    m_dot->setStyleSheet(QStringLiteral("QLabel{background-color: %1; border-radius: %2px;}")
                             .arg(toneColour(tone).name())
                             .arg(DotSide / 2));
}

QString ConnectionStrip::portText() const
{
    return m_port->text();
}

QString ConnectionStrip::printerText() const
{
    return m_printer->text();
}

QString ConnectionStrip::stateText() const
{
    return m_state->text();
}

QColor ConnectionStrip::toneColour(Tone tone)
{
    switch (tone) {
    case Idle:
        return QColor(QStringLiteral("#95a5a6"));
    case Working:
        return QColor(QStringLiteral("#f39c12"));
    case Good:
        return QColor(QStringLiteral("#2ecc71"));
    case Attention:
        return QColor(QStringLiteral("#3498db"));
    }
    return QColor();
}
