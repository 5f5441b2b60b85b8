#pragma once

#include "datachannel.h"

// How the printer protocol paces and reads each reply on one port kind: the fixed waits, the
// read sizes, how the rest of a reply that did not come whole is collected, and how each port
// opens and what it leaves behind on a failure. One PortProfile per port kind (portprofile.cpp
// holds the four); the operations look their waits up here instead of asking which port they
// are on.

// How the rest of a reply is collected when the first read did not bring all of it.
enum class ReplyRest {
    None,     // the first read is the reply (one transfer, or a reply read once)
    Paced,    // further reads, each after the protocol's pause, at most a counted number
    Streamed, // further reads as the bytes arrive, until the reply's own length is in; bounded
              // by a deadline from its size and the link, a stall, and the end of the stream
};

// One cell of the table: how one reply is read on one port kind.
struct ReadStep
{
    bool reads = true;   // false: the protocol reads nothing here on this port
    int waitMs = 0;      // the protocol's fixed wait before the first read
    int readSize = 1024; // the most bytes one read takes
    int headSize = 0;    // > 0: the first read takes exactly this much (a frame's head)
    ReplyRest rest = ReplyRest::None;
    int firstGapMs = 0;       // Paced: the pause before the first further read
    int gapMs = 0;            // Paced: the pause before each later one
    int maxFurtherReads = 0;  // Paced: how many further reads at most
    bool stopOnEmpty = false; // Paced: a further read that brings nothing ends the reply
    // The protocol only glances at this reply: the read keeps the port's short time-out
    // instead of waiting for a reply that must come (the echo of leaving configuration mode).
    bool glance = false;
};

// How a firmware image is streamed: packets of a size, a pause after each full one.
struct PacketPacing
{
    int packetSize = 0; // 0: nothing is sent on this port
    int pauseMs = 0;
};

// The protocol's three packet senders: the printer must absorb one packet per pause.
namespace Packets {
constexpr PacketPacing Small{1024, 50};
constexpr PacketPacing Large{32768, 200};
constexpr PacketPacing SlowLarge{32768, 3000};
} // namespace Packets

struct PortProfile
{
    enum class Open {
        DeviceList, // the chosen printer of the attached USB printers
        Port,       // the port set up before (serial line, TCP address); a failure is an error
        None,       // no open step: writes go straight to the device (parallel port)
    };

    DataChannel::Type type = DataChannel::USB;
    const char *name = "";
    Open open = Open::None;
    // Every read returns one transfer of the printer's (USB): a read waits for its first byte
    // only. Otherwise the replies form one byte stream, and a read waits for what is missing.
    bool transfers = false;
    // How long one read waits on this port when the protocol only glances, and for each
    // further read of a Paced reply.
    int readTimeoutMs = 200;
    // The slowest a working link of this kind carries bytes; 0: from the serial line's speed.
    int minBytesPerSecond = 0;
    // After a failed read the channel stays open (USB, as the printer's driver expects the
    // device to stay claimed until the operation ends); on the stream ports it is closed.
    bool keepsChannelOnFailure = false;

    // The configuration-mode echo: at connect, at disconnect, before reading the template, before
    // reading the values, before writing or resetting; and the reply to entering configuration
    // mode alone (mode 32), which is not compared.
    ReadStep connectEcho;
    ReadStep disconnectEcho;
    ReadStep templateEcho;
    ReadStep valuesEcho;
    ReadStep writeEcho;
    ReadStep modeReply;
    // Leaving configuration mode sends its command on this port (not over the parallel port).
    bool sendsExitCommand = true;
    // The echo of leaving configuration mode, read and ignored.
    ReadStep exitEcho;
    // The key reply of the key exchange.
    ReadStep key;
    // The data frames.
    ReadStep deviceInfo;
    ReadStep templateFrame;
    ReadStep valuesFrame;
    // The answers to writing and to resetting the settings.
    ReadStep writeAck;
    ReadStep resetReply;
    // The status replies to the two printer actions. A printer busy printing answers late, so
    // they are waited for with the reader's first-byte time-out after the fixed wait; a reply
    // that does not come then leaves the job unconfirmed rather than failed.
    ReadStep testPageReply;
    ReadStep labelPositionReply;

    // A failed template or values frame leaves configuration mode first on these ports.
    bool leavesModeAfterBadTemplate = false;
    bool leavesModeAfterBadValues = false;

    // Firmware: the image's packets for the printer, its Wi-Fi module and its Ethernet module.
    PacketPacing firmwarePackets;
    PacketPacing wifiModulePackets;
    PacketPacing ethernetModulePackets;
    // The transfer step's open failing is reported for the printer's own firmware only.
    bool reportsFirmwareOpenFailure = false;
    bool reportsModuleOpenFailure = false;
    // Serial: the image goes at its own line speed, with a settle pause around the switch.
    bool switchesSpeedForFirmware = false;

    // The profile of a port kind; an unknown kind gets the parallel port's (nothing is read).
    static const PortProfile &of(DataChannel::Type type);
};
