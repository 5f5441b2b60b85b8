#pragma once

#include "journal.h"

#include <QString>
#include <QStringList>

// Which printer a journal version belongs to, read from the device information a printer sends
// on connect (a JSON object whose keys each printer names its own way). Only "printerName" and
// the firmware version keys are fixed by the protocol; the model and the serial number are
// recognised from the key taken apart into words, never from one printer's spelling.
namespace DeviceIdentity {

// The words of a key as the form model takes it apart (TemplateModel::keyWords), digits left
// out: case changes, digits and the characters "_", "-", ".", " " and "/" part them
// ("serialNumber", "SERIAL_NO", "S/N" and "Serial-No." give "serial number", "serial no", "s n",
// "serial no"); lower case.
QStringList words(const QString &key);

// Keys naming the serial number ("serialNumber", "serial_no", "SN", "S/N", "serial") and not
// a serial port's settings ("serialPort", "serial_baud_rate"): the form model's rule for a
// setting of one printer (TemplateModel::deviceUniqueKind), and "serial" alone.
bool isSerialNumberKey(const QString &key);
// Keys naming the model ("model", "modelName", "printer_model").
bool isModelKey(const QString &key);

// The identity of the printer behind a device information text: its model (a model key, else
// the printer's name) and serial number (empty when it reports none), with the port kind
// ("usb", "serial", "lpt", "tcp") and address it was reached at. Values are cut at a NUL, as
// the information page shows them.
Journal::PrinterIdentity fromDeviceInfo(const QString &deviceInfo, const QString &portKind,
                                        const QString &address);
// Its firmware version ("FWVersion", else "fwVersion"); empty when it reports none.
QString firmwareVersion(const QString &deviceInfo);

} // namespace DeviceIdentity
