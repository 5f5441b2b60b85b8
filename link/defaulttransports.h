#pragma once

#include "porttypes.h"
#include "transport.h"
#include "usbdeviceinfo.h"

#include <QList>

#include <memory>

// The real transport of each port kind (TCP socket, serial port, USB printer-class device,
// parallel port), and the platform's USB printer enumeration.
std::shared_ptr<Transport> createDefaultTransport(PortTypes::Type type);
QList<USBDeviceInfo> listUsbPrinters();
