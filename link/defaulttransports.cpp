#include "defaulttransports.h"

#include "lpttransport.h"
#include "serialtransport.h"
#include "tcptransport.h"
#include "usbprinterlister.h"
#include "usbtransport.h"

std::shared_ptr<Transport> createDefaultTransport(DataChannel::Type type)
{
    switch (type) {
    case DataChannel::USB:
        return std::make_shared<UsbTransport>();
    case DataChannel::SERIAL:
        return std::make_shared<SerialTransport>();
    case DataChannel::LPT:
        return std::make_shared<LptTransport>();
    case DataChannel::WIFI:
        return std::make_shared<TcpTransport>();
    }
    return nullptr;
}

QList<USBDeviceInfo> listUsbPrinters()
{
    return UsbPrinterLister().list();
}
