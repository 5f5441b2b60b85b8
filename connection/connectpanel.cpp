/*
 * Builds the home page's row of five fixed-size buttons, centred between two stretches, and turns
 * their clicks into the panel's signals. Disconnect also runs the reconnect countdown:
 * onDisconnect() sets the counter and starts a one-second widget timer, timerEvent() passes that
 * timer's ticks to countdownTick(), and the last tick restores the Connect button and kills the
 * timer. m_counting marks a running countdown for the whole path.
 */
#include "connectpanel.h"

#include "stylesheet.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTimerEvent>

namespace {
constexpr int ButtonSpacing = 24;
}

ConnectPanel::ConnectPanel(QWidget *parent) : QWidget(parent)
{
    const QString style = StyleSheet::pushButton(
        QStringLiteral("#5c97bf"), QStringLiteral("#67809F"), QStringLiteral("#34495E"));
    m_connectButton = new QPushButton(tr("Connect"), this);
    m_configButton = new QPushButton(tr("Connection Config"), this);
    m_disconnectButton = new QPushButton(tr("Disconnect"), this);
    m_printersButton = new QPushButton(tr("Printers"), this);
    m_printersButton->setToolTip(tr("Settings files and firmware for several network printers"));
    m_historyButton = new QPushButton(tr("History"), this);
    m_historyButton->setToolTip(
        tr("Every version of the printers' settings: compare, restore, export"));

    m_layout = new QHBoxLayout(this);
    m_layout->setSpacing(ButtonSpacing);
    m_layout->addStretch(1);
    for (QPushButton *button :
         {m_connectButton, m_configButton, m_disconnectButton, m_printersButton, m_historyButton}) {
        button->setFixedSize(ButtonWidth, ButtonHeight);
        button->setStyleSheet(style);
        // Focused by the keyboard only, so that the focus frame marks where Tab has gone.
        button->setFocusPolicy(Qt::TabFocus);
        m_layout->addWidget(button);
    }
    m_layout->addStretch(1);

    connect(m_connectButton, &QPushButton::clicked, this, &ConnectPanel::onConnect);
    connect(m_configButton, &QPushButton::clicked, this, &ConnectPanel::onConfig);
    connect(m_disconnectButton, &QPushButton::clicked, this, &ConnectPanel::onDisconnect);
    connect(m_printersButton, &QPushButton::clicked, this, &ConnectPanel::showPrinters);
    connect(m_historyButton, &QPushButton::clicked, this, &ConnectPanel::showHistory);
}

void ConnectPanel::setConnectEnabled(bool enabled)
{
    m_connectButton->setEnabled(enabled);
}

void ConnectPanel::setDisconnectEnabled(bool enabled)
{
    m_disconnectButton->setEnabled(enabled);
}

void ConnectPanel::onConnect()
{
    emit connectPrinter();
}

void ConnectPanel::onConfig()
{
    emit showConnectConfig();
}

void ConnectPanel::onDisconnect()
{
    // A second Disconnect during a countdown neither restarts it nor emits disconnectPrinter()
    // again.
    if (m_counting)
        return;
    m_countdown = CountdownStart;
    m_connectButton->setEnabled(false);
    // Shows "Connect [6]" at once, before the first tick.
    showCountdown();
    m_timerId = startTimer(TickMs);
    m_counting = true;
    emit disconnectPrinter();
}

void ConnectPanel::showCountdown()
{
    m_connectButton->setText(tr("Connect") + QStringLiteral(" [") + QString::number(m_countdown) +
                             QStringLiteral("]"));
}

void ConnectPanel::countdownTick()
{
    if (!m_counting)
        return;
    // Counting from CountdownStart 6, six ticks bring the label down to "Connect [0]", and the
    // seventh, about seven seconds after Disconnect, falls through to the lines below.
    if (m_countdown != 0) {
        --m_countdown;
        // Disabled again on every tick, so a setConnectEnabled(true) from outside during the
        // countdown lasts at most one tick.
        m_connectButton->setEnabled(false);
        showCountdown();
        return;
    }
    m_connectButton->setText(tr("Connect"));
    m_connectButton->setEnabled(true);
    m_countdown = CountdownIdle;
    if (m_timerId != 0)
        killTimer(m_timerId);
    m_timerId = 0;
    m_counting = false;
}

void ConnectPanel::timerEvent(QTimerEvent *event)
{
    // Only the countdown's timer is handled here; any other timer goes on to QWidget.
    if (event->timerId() == m_timerId)
        countdownTick();
    else
        QWidget::timerEvent(event);
}
