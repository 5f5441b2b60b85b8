/*
 * Maps each port type to a new transport object and wraps the USB printer enumeration as a plain
 * function for DataChannel's defaults.
 */
#include "defaulttransports.h"

#include "lpttransport.h"
#include "serialtransport.h"
#include "tcptransport.h"
#include "usbprinterlister.h"
#include "usbtransport.h"

std::shared_ptr<Transport> createDefaultTransport(PortTypes::Type type)
{
    switch (type) {
    case PortTypes::USB:
        return std::make_shared<UsbTransport>();
    case PortTypes::SERIAL:
        return std::make_shared<SerialTransport>();
    case PortTypes::LPT:
        return std::make_shared<LptTransport>();
    case PortTypes::WIFI:
        return std::make_shared<TcpTransport>();
    }
    // Reached only for a value outside the four enumerators, which gives no transport.
    return nullptr;
}

QList<USBDeviceInfo> listUsbPrinters()
{
    return UsbPrinterLister().list();
}
