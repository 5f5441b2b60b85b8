#include "defaulttransports.h"

// Placeholder until the real transports land: no transport, no USB printers.
std::shared_ptr<Transport> createDefaultTransport(DataChannel::Type)
{
    return nullptr;
}

QList<USBDeviceInfo> listUsbPrinters()
{
    return {};
}
