/*
 * Builds the USB page as one bordered row holding a title and Confirm. confirm() tells the store
 * the USB kind was chosen and emits confirmed(), with no check and no announcement.
 */
#include "usbportpage.h"

#include "stylesheet.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

UsbPortPage::UsbPortPage(PortSettings *store, QWidget *panel) : PortPage(store, panel)
{
    auto *page = new QWidget(panel);
    // The object-name selector limits the style to this widget and not its children, and
    // WA_StyledBackground makes a plain QWidget paint the background and border.
    page->setObjectName(QStringLiteral("UsbPage"));
    page->setAttribute(Qt::WA_StyledBackground);
    page->setStyleSheet(QStringLiteral("QWidget#UsbPage{background-color: #ffffff; "
                                       "border: 1px solid #bdc3c7; border-radius: 4px;}"));
    auto *title = new QLabel(QCoreApplication::translate("ConnectConfig", "USB Port"), page);
    title->setStyleSheet(
        StyleSheet::label(14, QStringLiteral("bold"), QString::fromLatin1(TextColour)));
    m_confirm = makeButton(QCoreApplication::translate("ConnectConfig", "Confirm"), page);
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(10, 4, 8, 4);
    layout->addWidget(title);
    layout->addStretch(1);
    layout->addWidget(m_confirm);
    // 40 - 10 gives a 30-pixel button inside the row's 4-pixel top and bottom margins.
    m_confirm->setFixedHeight(UsbPageHeight - 10);
    connect(m_confirm, &QPushButton::clicked, this, &UsbPortPage::confirm);
    setPage(page, pageRect(UsbPageHeight));
}

void UsbPortPage::confirm()
{
    store()->chooseUsb();
    emit confirmed();
}
