#include "firmwareoperations.h"

#include "errorcodes.h"
#include "linkcontext.h"
#include "logcategory.h"
#include "printerapi.h"

namespace {

// These waits are the transfer's only flow control (nothing is read back), so they stay as
// they are on the fast link too.
// The mode command needs a moment on the line before the channel closes.
constexpr int UpdateCommandSettleMs = 100;
// How long each target takes to enter its download mode.
constexpr int FirmwareReadyWaitMs = 15000;
constexpr int WifiModuleReadyWaitMs = 200;
constexpr int EthernetModuleReadyWaitMs = 100;
// Serial: the image goes at this line speed, with a pause around each switch of speed.
constexpr int FirmwareSerialBaudRate = 390625;
constexpr int SerialSpeedSettleMs = 50;

const char *boolText(bool value)
{
    return value ? "true" : "false";
}

} // namespace

FirmwareOperations::FirmwareOperations(LinkContext &link) : m_link(link) {}

bool FirmwareOperations::enterUpdateMode(Target target)
{
    // Without a chosen printer (index -1, or one outside the list) nothing can be opened.
    if (!m_link.openStep())
        return false;
    const int command = target == Target::Printer ? EnterFirmwareUpdate
                        : target == Target::Wifi  ? EnterWifiUpdate
                                                  : EnterEthernetUpdate;
    const bool written = m_link.write(PrinterAPI::request(command));
    qCDebug(lcDefault) << "updateFirmware write cmd: " << boolText(written);
    if (!written) {
        // The printer never heard the command, so it is not in download mode.
        m_link.fail(ErrorCodes::ERR_OPEN_PORT, LinkError::NotWritten);
        m_link.close();
        return false;
    }
    m_link.wait(UpdateCommandSettleMs);
    m_link.close();
    return true;
}

bool FirmwareOperations::update(Target target, const QByteArray &image)
{
    // The enter step has reported its failure (no printer, no valid chosen printer, a port
    // that does not open, a command not written). A printer not told to enter download mode
    // would take the image for commands, and an invalid USB index would pick some other
    // printer: nothing is sent.
    m_link.phase(LinkContext::FirmwarePhase::Entering);
    if (!enterUpdateMode(target))
        return false;

    const int readyMs = target == Target::Printer ? FirmwareReadyWaitMs
                        : target == Target::Wifi  ? WifiModuleReadyWaitMs
                                                  : EthernetModuleReadyWaitMs;
    m_link.phase(LinkContext::FirmwarePhase::Preparing, readyMs);
    m_link.wait(readyMs);
    m_link.phase(LinkContext::FirmwarePhase::Sending);

    const PortProfile &port = m_link.port();
    const PacketPacing &pacing = target == Target::Printer ? port.firmwarePackets
                                 : target == Target::Wifi  ? port.wifiModulePackets
                                                           : port.ethernetModulePackets;
    bool result = false;
    switch (m_link.open()) {
    case LinkContext::Opened::Yes:
        if (port.switchesSpeedForFirmware) {
            m_link.wait(SerialSpeedSettleMs);
            m_link.channel()->setSerialBaudRate(FirmwareSerialBaudRate);
        }
        result = send(image, pacing);
        if (port.switchesSpeedForFirmware) {
            m_link.wait(SerialSpeedSettleMs);
            m_link.channel()->setOrgSerialBaudRate();
        }
        break;
    case LinkContext::Opened::Failed: {
        const bool reported = target == Target::Printer ? port.reportsFirmwareOpenFailure
                                                        : port.reportsModuleOpenFailure;
        if (reported)
            m_link.fail(ErrorCodes::ERR_OPEN_PORT, LinkError::OpenFailed);
        return false;
    }
    case LinkContext::Opened::NoPrinter:
    case LinkContext::Opened::NotChosen:
    case LinkContext::Opened::Gone:
        m_link.fail(ErrorCodes::ERR_OPEN_PORT, LinkError::NoDevice);
        return false;
    }
    m_link.close();
    m_link.chosenPrinter() = LinkContext::NoChoice;
    return result;
}

bool FirmwareOperations::send(const QByteArray &image, const PacketPacing &pacing)
{
    if (pacing.packetSize <= 0)
        return false;
    return sendPackets(image, pacing.packetSize, pacing.pauseMs);
}

bool FirmwareOperations::sendPackets(const QByteArray &data, int packetSize, int pauseMs)
{
    const int size = data.size();
    const int packets = size / packetSize;
    qCDebug(lcDefault) << "dataBuf1 size: " << size;
    qCDebug(lcDefault) << "maxPacketNum : " << packets;
    int reported = 0;
    for (int i = 0; i < packets; ++i) {
        const QByteArray packet = data.mid(i * packetSize, packetSize);
        if (!m_link.write(packet))
            return false;
        const int percent = int(qint64(i) * 100 / packets);
        if (percent > reported) {
            qCDebug(lcDefault) << "updateFirmware write data: " << reported
                               << "% , write size : " << i * packetSize;
            m_link.progress(i * packetSize);
            reported = percent;
        }
        m_link.wait(pauseMs);
    }
    if (!m_link.write(data.mid(packets * packetSize)))
        return false;
    m_link.progress(size);
    return true;
}
