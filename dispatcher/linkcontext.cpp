/*
 * Carries out the shared link's steps for every operation group: failures and progress go to
 * optional sinks, open() picks what to open from the port profile, and writes and reads go through
 * the channel and the reply reader. Nothing here reports on its own except fail(); callers decide
 * what each Opened result means.
 */
#include "linkcontext.h"

#include "errorcodes.h"
#include "logcategory.h"

namespace {
const char *boolText(bool value)
{
    return value ? "true" : "false";
}
} // namespace

LinkContext::LinkContext(DataChannel *channel, LinkPacer *pacer)
    : m_channel(channel), m_pacer(pacer), m_reader(channel, pacer)
{
}

void LinkContext::setPacer(LinkPacer *pacer)
{
    m_pacer = pacer;
    // The reader paces its own reads, so it must get the new pacer too.
    m_reader.setPacer(pacer);
}

void LinkContext::fail(int code, LinkError why, ErrorTexts::Step step)
{
    // Without a sink the failure is dropped; only an OpenFailed carries the channel's open error
    // as detail.
    if (m_errorSink)
        m_errorSink(code, why, step,
                    why == LinkError::OpenFailed ? m_channel->lastOpenError() : QString());
}

void LinkContext::progress(int count)
{
    if (m_progressSink)
        m_progressSink(count);
}

LinkContext::Opened LinkContext::open(bool soleIsChosen, bool logDevice)
{
    switch (port().open) {
    case PortProfile::Open::DeviceList: {
        m_usbDevices = m_channel->queryUSBDevices();
        qCDebug(lcDefault) << "usbDevInfo size: " << m_usbDevices.size();
        if (m_usbDevices.isEmpty())
            return Opened::NoPrinter;
        if (logDevice) {
            qCDebug(lcDefault) << "serialNumber:" << m_usbDevices.first().serialNum();
            qCDebug(lcDefault) << "model:" << m_usbDevices.first().printerName();
        }
        // Connect passes true, so a lone printer becomes printer 0; disconnect passes false and
        // gets NotChosen.
        if (soleIsChosen && m_usbDevices.size() == 1)
            m_chosenPrinter = 0;
        qCDebug(lcDefault) << "m_defaultPrinter: " << m_chosenPrinter;
        if (m_chosenPrinter == NoChoice)
            return Opened::NotChosen;
        // The chosen index refers to the list of the last choice. One outside today's list
        // (the printer has gone) opens nothing: the operator connects again.
        if (m_chosenPrinter < 0 || m_chosenPrinter >= m_usbDevices.size()) {
            qCWarning(lcDefault) << "no valid printer chosen:" << m_chosenPrinter << "of"
                                 << m_usbDevices.size();
            return Opened::Gone;
        }
        const bool opened =
            m_channel->openChannel(m_usbDevices.at(m_chosenPrinter).devicePath(), DataChannel::USB);
        qCDebug(lcDefault) << "open: " << boolText(opened);
        // The open result is only logged.
        return Opened::Yes;
    }
    case PortProfile::Open::Port: {
        const bool opened = m_channel->openChannel(QString(), m_channel->portType());
        qCDebug(lcDefault) << "isOpen: " << boolText(opened);
        return opened ? Opened::Yes : Opened::Failed;
    }
    case PortProfile::Open::None:
        // The parallel port has no open step: writes go straight to the device.
        return Opened::Yes;
    }
    return Opened::Yes;
}

bool LinkContext::openStep(bool logDevice)
{
    const Opened opened = open(false, logDevice);
    if (opened == Opened::Yes)
        return true;
    // Failed maps to OpenFailed; NoPrinter, NotChosen and Gone all report NoDevice.
    fail(ErrorCodes::ERR_OPEN_PORT,
         opened == Opened::Failed ? LinkError::OpenFailed : LinkError::NoDevice);
    return false;
}

void LinkContext::settle(int ms)
{
    // E.g. 500 ms on the fast link waits only ReplyReader::FastGapMs when that is shorter; 0 waits
    // nothing.
    const int gap = fast() ? qMin(ms, ReplyReader::FastGapMs) : ms;
    if (gap > 0)
        m_pacer->wait(gap);
}

bool LinkContext::write(const QByteArray &bytes, bool withBytes)
{
    // writeData takes a writable pointer, so a copy is passed; the original goes along only when
    // withBytes.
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
