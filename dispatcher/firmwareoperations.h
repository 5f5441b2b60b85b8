#pragma once

#include <QByteArray>

class LinkContext;
struct PacketPacing;

// Loading a firmware image into the printer or into its Wi-Fi or Ethernet module: the mode
// command, the wait while the target gets ready, then the raw image in packets with a pause
// after each (the only flow control: nothing is read back).
class FirmwareOperations
{
public:
    enum class Target { Printer, Wifi, Ethernet };

    explicit FirmwareOperations(LinkContext &link);

    // Sends the target's download-mode command.
    bool enterUpdateMode(Target target);
    // The whole transfer; its result is the transfer-result flag.
    bool update(Target target, const QByteArray &image);
    // Streams one image in packets of the given size with the given pause after each.
    bool sendPackets(const QByteArray &data, int packetSize, int pauseMs);

private:
    bool send(const QByteArray &image, const PacketPacing &pacing);

    LinkContext &m_link;
};
