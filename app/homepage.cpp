/*
 * Builds the home page as one column of banner, connect row and function bar, centred on a white
 * page, then adjusts it from the printer's device information and sets its keyboard order. The
 * constructor must run first, since the other methods use the panels it creates.
 */
#include "homepage.h"

#include "connectpanel.h"
#include "deviceinfo.h"
#include "logcategory.h"
#include "logobar.h"
#include "optionbar.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

HomePage::HomePage(QWidget *parent) : QWidget(parent)
{
    // The white ground is the page's own: a rule for every widget under it would also whiten
    // the printer panel that lies over the banner.
    setObjectName(QStringLiteral("HomePage"));
    setStyleSheet(QStringLiteral("QWidget#HomePage{border: none; background-color: white;}"));
    auto *column = new QVBoxLayout;
    column->setAlignment(Qt::AlignTop);
    column->setContentsMargins(2, 0, 1, 2);
    m_banner = new LogoBar(this);
    m_banner->setWords({QStringLiteral("Rureruvud"),
                        tr("Configuration tool for label and receipt printers"),
                        tr("USB  ·  Serial  ·  LPT  ·  Network")});
    m_connectPanel = new ConnectPanel(this);
    // Disconnect starts off; MainWindow's state handling turns it on once a connection or lost
    // link exists.
    m_connectPanel->setDisconnectEnabled(false);
    m_functionBar = new OptionBar(this);
    column->addWidget(m_banner, 1);
    column->addWidget(m_connectPanel);
    column->addWidget(m_functionBar);
    auto *centring = new QHBoxLayout(this);
    centring->setContentsMargins(0, 0, 0, 0);
    centring->addLayout(column);
    // The column sits centred in a margin-free row, so it keeps its own width and the white page
    // shows on both sides.
    centring->setAlignment(column, Qt::AlignHCenter);
}

void HomePage::showExtraButtons(const QString &deviceInfo)
{
    const DeviceInfo info = DeviceInfo::fromJson(deviceInfo);
    // An unparsable string only logs its error; buttons already shown stay shown, since nothing
    // here hides any.
    if (!info.isValid()) {
        qCDebug(lcDefault) << "simp_json_error: " << info.parseError();
        return;
    }
    const QStringList names = info.extraButtons();
    for (const QString &name : names)
        m_functionBar->showExtraButton(name);
}

void HomePage::setTabOrder()
{
    QList<QWidget *> chain;
    chain << m_connectPanel->connectButton() << m_connectPanel->configButton()
          << m_connectPanel->disconnectButton() << m_connectPanel->printersButton()
          << m_connectPanel->historyButton();
    const QList<QToolButton *> functions = m_functionBar->buttons();
    for (QToolButton *button : functions)
        chain.append(button);
    // Each widget is linked to the next, so n widgets give n-1 links: five connect buttons and
    // three function buttons give seven.
    for (int i = 0; i + 1 < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i), chain.at(i + 1));
}
