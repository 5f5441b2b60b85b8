#include "linkcontext.h"

#include "datadispatcher.h"
#include "logcategory.h"

namespace {
const char *boolText(bool value)
{
    return value ? "true" : "false";
}
} // namespace

LinkContext::LinkContext(DataChannel *channel, LinkPacer *pacer, int &chosenPrinter,
                         QList<USBDeviceInfo> &usbDevices)
    : m_channel(channel), m_pacer(pacer), m_reader(channel, pacer), m_chosenPrinter(chosenPrinter),
      m_usbDevices(usbDevices)
{
}

void LinkContext::setPacer(LinkPacer *pacer)
{
    m_pacer = pacer;
    m_reader.setPacer(pacer);
}

void LinkContext::fail(int code, LinkError why, ErrorTexts::Step step)
{
    if (m_errorSink)
        m_errorSink(code, why, step,
                    why == LinkError::OpenFailed ? m_channel->lastOpenError() : QString());
}

void LinkContext::progress(int count)
{
    if (m_progressSink)
        m_progressSink(count);
}

QList<USBDeviceInfo> LinkContext::queryUsb()
{
    m_usbDevices = m_channel->queryUSBDevices();
    qCDebug(lcDefault) << "usbDevInfo size: " << m_usbDevices.size();
    return m_usbDevices;
}

bool LinkContext::chosenIndexValid(const QList<USBDeviceInfo> &devices) const
{
    return m_chosenPrinter >= 0 && m_chosenPrinter < devices.size();
}

void LinkContext::openChosenUsb(const QList<USBDeviceInfo> &devices)
{
    const bool opened =
        m_channel->openChannel(devices.at(m_chosenPrinter).devicePath(), DataChannel::USB);
    // The result is not acted on: a failed open shows up at the first read.
    qCDebug(lcDefault) << "open: " << boolText(opened);
}

bool LinkContext::openPort()
{
    const bool opened = m_channel->openChannel(QString(), m_channel->portType());
    qCDebug(lcDefault) << "isOpen: " << boolText(opened);
    return opened;
}

bool LinkContext::openStep(bool logDevice)
{
    switch (port().open) {
    case PortProfile::Open::DeviceList: {
        const QList<USBDeviceInfo> devices = queryUsb();
        if (devices.isEmpty()) {
            fail(DataDispatcher::ERR_OPEN_PORT, LinkError::NoDevice);
            return false;
        }
        if (logDevice) {
            qCDebug(lcDefault) << "serialNumber:" << devices.first().serialNum();
            qCDebug(lcDefault) << "model:" << devices.first().printerName();
        }
        // The chosen index refers to the list of the last choice. One outside today's list
        // (never chosen, or the printer has gone) opens nothing: the operator connects again.
        if (!chosenIndexValid(devices)) {
            qCWarning(lcDefault) << "no valid printer chosen:" << m_chosenPrinter << "of"
                                 << devices.size();
            fail(DataDispatcher::ERR_OPEN_PORT, LinkError::NoDevice);
            return false;
        }
        openChosenUsb(devices);
        return true;
    }
    case PortProfile::Open::Port:
        if (!openPort()) {
            fail(DataDispatcher::ERR_OPEN_PORT, LinkError::OpenFailed);
            return false;
        }
        return true;
    case PortProfile::Open::None:
        // The parallel port has no open step: writes go straight to the device.
        return true;
    }
    return true;
}

void LinkContext::settle(int ms)
{
    const int gap = fast() ? qMin(ms, ReplyReader::FastGapMs) : ms;
    if (gap > 0)
        m_pacer->wait(gap);
}

bool LinkContext::write(const QByteArray &bytes, bool withBytes)
{
    QByteArray copy = bytes;
    return m_channel->writeData(reinterpret_cast<uchar *>(copy.data()), uint(copy.size()),
                                withBytes ? bytes : QByteArray());
}

ReplyResult LinkContext::read(const ReadStep &step, ReplyShape shape, const char *what)
{
    return m_reader.read(port(), step, shape, what);
}

void LinkContext::closeAfterFailure()
{
    if (!port().keepsChannelOnFailure)
        close();
}
