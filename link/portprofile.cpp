#include "portprofile.h"

#include "printerapi.h"

namespace {

// The protocol's fixed waits before a reply is read. They are the printer's timing, not
// negotiated: it must have answered by then.
constexpr int QuickWaitMs = 150;      // USB replies; the key over TCP
constexpr int HalfSecondWaitMs = 500; // serial values echo, template and answers
constexpr int ReplyWaitMs = 1000;     // most stream replies; USB frames
constexpr int UsbTemplateEchoWaitMs = 550;
constexpr int UsbValuesEchoWaitMs = 1500;  // the key exchange follows: the printer prepares it
constexpr int TcpConnectEchoWaitMs = 3000; // a network printer wakes its link first
constexpr int TcpTestPageWaitMs = 3000;    // printing the page takes a while
constexpr int NoWaitMs = 0;

// The protocol's read sizes.
constexpr int ShortReply = 1024; // echoes, keys, acknowledgements over the stream ports
constexpr int TemplateEchoBuffer = 16384;
constexpr int SettingsBuffer = 102400; // the settings operations' receive buffer over USB
constexpr int UsbTemplateChunk = 4096;
constexpr int UsbValuesChunk = 1024;
// A USB device-information body is read at its own size, so a long one arrives whole.
constexpr int UsbWholeBody = 1 << 20;
// A serial read returns everything that has arrived.
constexpr int AllArrived = 1 << 20;

// Each read's own time-out where the protocol glances at a reply: the channel's (see
// datachannel.h for why each is what it is).
constexpr int UsbReadTimeoutMs = DataChannel::UsbReadTimeoutMs;
constexpr int SerialReadTimeoutMs = DataChannel::SerialReadTimeoutMs;
constexpr int TcpReadTimeoutMs = DataChannel::WifiFirstByteTimeoutMs;
constexpr int LptReadTimeoutMs = DataChannel::LptReadTimeoutMs;
// A printer on a weak Wi-Fi link still moves well over 16 KiB/s; USB full speed moves far more
// than 64 KiB/s.
constexpr int MinTcpBytesPerSecond = 16 * 1024;
constexpr int MinUsbBytesPerSecond = 64 * 1024;

// USB reads a frame body in at most 11 transfers, 100 ms apart; the key reply's tail comes as a
// second transfer after 100 ms, a straggler after 200 ms more.
constexpr int UsbBodyGapMs = 100;
constexpr int MaxUsbBodyReads = 11;
constexpr int UsbKeyTailGapMs = 100;
constexpr int UsbKeyRetryGapMs = 200;
constexpr int MaxUsbKeyReads = 11;
// Serial echoes come in pieces: up to 50 further reads, 100 ms apart, until 10 bytes are in.
constexpr int SerialEchoGapMs = 100;
constexpr int MaxSerialEchoReads = 50;

ReadStep noRead()
{
    ReadStep step;
    step.reads = false;
    return step;
}

// Read once after the wait.
ReadStep once(int waitMs, int readSize)
{
    ReadStep step;
    step.waitMs = waitMs;
    step.readSize = readSize;
    return step;
}

ReadStep glance(int waitMs, int readSize)
{
    ReadStep step = once(waitMs, readSize);
    step.glance = true;
    return step;
}

// Read once, then as the bytes arrive until the reply's own length is in.
ReadStep streamed(int waitMs, int readSize)
{
    ReadStep step = once(waitMs, readSize);
    step.rest = ReplyRest::Streamed;
    return step;
}

ReadStep paced(int waitMs, int readSize, int firstGapMs, int gapMs, int maxFurtherReads)
{
    ReadStep step = once(waitMs, readSize);
    step.rest = ReplyRest::Paced;
    step.firstGapMs = firstGapMs;
    step.gapMs = gapMs;
    step.maxFurtherReads = maxFurtherReads;
    return step;
}

// A USB frame: its 9-byte head, then the body in transfers of `chunk` bytes.
ReadStep usbFrame(int waitMs, int chunk)
{
    ReadStep step = paced(waitMs, chunk, 0, UsbBodyGapMs, MaxUsbBodyReads);
    step.headSize = PrinterAPI::FrameFixedSize;
    return step;
}

ReadStep serialEcho(int waitMs)
{
    return paced(waitMs, AllArrived, SerialEchoGapMs, SerialEchoGapMs, MaxSerialEchoReads);
}

PortProfile usb()
{
    PortProfile p;
    p.type = DataChannel::USB;
    p.name = "USB";
    p.open = PortProfile::Open::DeviceList;
    p.transfers = true;
    p.readTimeoutMs = UsbReadTimeoutMs;
    p.minBytesPerSecond = MinUsbBytesPerSecond;
    p.keepsChannelOnFailure = true;
    p.connectEcho = once(QuickWaitMs, ShortReply);
    p.disconnectEcho = once(QuickWaitMs, ShortReply);
    p.templateEcho = once(UsbTemplateEchoWaitMs, TemplateEchoBuffer);
    p.valuesEcho = once(UsbValuesEchoWaitMs, SettingsBuffer);
    p.writeEcho = once(QuickWaitMs, SettingsBuffer);
    p.modeReply = once(QuickWaitMs, ShortReply);
    // The host never reads this echo over USB (the printer does not send it there).
    p.exitEcho = noRead();
    p.key = paced(QuickWaitMs, SettingsBuffer, UsbKeyTailGapMs, UsbKeyRetryGapMs, MaxUsbKeyReads);
    // Each USB read waits for a transfer on its own time-out: one that brings nothing means the
    // tail is not coming, and asking again only delays "Read Data Error".
    p.key.stopOnEmpty = true;
    p.deviceInfo = usbFrame(QuickWaitMs, UsbWholeBody);
    p.templateFrame = usbFrame(ReplyWaitMs, UsbTemplateChunk);
    p.valuesFrame = usbFrame(ReplyWaitMs, UsbValuesChunk);
    p.writeAck = once(QuickWaitMs, SettingsBuffer);
    p.resetReply = once(QuickWaitMs, SettingsBuffer);
    p.testPageReply = once(QuickWaitMs, ShortReply);
    p.labelPositionReply = once(QuickWaitMs, ShortReply);
    p.firmwarePackets = Packets::Large;
    p.wifiModulePackets = Packets::SlowLarge;
    p.ethernetModulePackets = Packets::SlowLarge;
    p.reportsFirmwareOpenFailure = true;
    p.reportsModuleOpenFailure = true;
    return p;
}

PortProfile serial()
{
    PortProfile p;
    p.type = DataChannel::SERIAL;
    p.name = "serial";
    p.open = PortProfile::Open::Port;
    p.readTimeoutMs = SerialReadTimeoutMs;
    p.minBytesPerSecond = 0; // from the line speed
    p.connectEcho = serialEcho(ReplyWaitMs);
    p.disconnectEcho = serialEcho(ReplyWaitMs);
    p.templateEcho = serialEcho(ReplyWaitMs);
    p.valuesEcho = serialEcho(HalfSecondWaitMs);
    p.writeEcho = serialEcho(ReplyWaitMs);
    p.modeReply = once(HalfSecondWaitMs, AllArrived);
    p.exitEcho = glance(NoWaitMs, AllArrived);
    p.key = streamed(ReplyWaitMs, AllArrived);
    p.deviceInfo = streamed(ReplyWaitMs, AllArrived);
    p.templateFrame = streamed(HalfSecondWaitMs, AllArrived);
    p.valuesFrame = streamed(ReplyWaitMs, AllArrived);
    p.writeAck = once(HalfSecondWaitMs, AllArrived);
    p.resetReply = once(HalfSecondWaitMs, AllArrived);
    p.testPageReply = once(HalfSecondWaitMs, AllArrived);
    p.labelPositionReply = once(HalfSecondWaitMs, AllArrived);
    p.leavesModeAfterBadTemplate = true;
    p.leavesModeAfterBadValues = true;
    p.firmwarePackets = Packets::Small;
    p.wifiModulePackets = Packets::Small;
    p.ethernetModulePackets = Packets::Small;
    p.reportsFirmwareOpenFailure = true;
    p.switchesSpeedForFirmware = true;
    return p;
}

PortProfile tcp()
{
    PortProfile p;
    p.type = DataChannel::WIFI;
    p.name = "TCP";
    p.open = PortProfile::Open::Port;
    p.readTimeoutMs = TcpReadTimeoutMs;
    p.minBytesPerSecond = MinTcpBytesPerSecond;
    p.connectEcho = once(TcpConnectEchoWaitMs, ShortReply);
    p.disconnectEcho = once(ReplyWaitMs, ShortReply);
    p.templateEcho = once(ReplyWaitMs, ShortReply);
    p.valuesEcho = once(ReplyWaitMs, ShortReply);
    p.writeEcho = once(ReplyWaitMs, ShortReply);
    p.modeReply = once(ReplyWaitMs, ShortReply);
    p.exitEcho = glance(ReplyWaitMs, ShortReply);
    p.key = streamed(QuickWaitMs, ShortReply);
    p.deviceInfo = streamed(ReplyWaitMs, ShortReply);
    p.templateFrame = streamed(ReplyWaitMs, ShortReply);
    p.valuesFrame = streamed(ReplyWaitMs, ShortReply);
    p.writeAck = once(ReplyWaitMs, ShortReply);
    p.resetReply = once(ReplyWaitMs, ShortReply);
    p.testPageReply = once(TcpTestPageWaitMs, ShortReply);
    p.labelPositionReply = once(HalfSecondWaitMs, ShortReply);
    p.leavesModeAfterBadValues = true;
    p.firmwarePackets = Packets::Small;
    p.wifiModulePackets = Packets::Small;
    p.ethernetModulePackets = Packets::Large;
    return p;
}

PortProfile lpt()
{
    PortProfile p;
    p.type = DataChannel::LPT;
    p.name = "LPT";
    p.open = PortProfile::Open::None;
    p.sendsExitCommand = false;
    p.readTimeoutMs = LptReadTimeoutMs;
    // Nothing is read back over the parallel port: every reply step reads nothing.
    for (ReadStep *step :
         {&p.connectEcho, &p.disconnectEcho, &p.templateEcho, &p.valuesEcho, &p.writeEcho,
          &p.modeReply, &p.exitEcho, &p.key, &p.deviceInfo, &p.templateFrame, &p.valuesFrame,
          &p.writeAck, &p.resetReply, &p.testPageReply, &p.labelPositionReply})
        *step = noRead();
    return p;
}

} // namespace

const PortProfile &PortProfile::of(DataChannel::Type type)
{
    static const PortProfile profiles[] = {usb(), serial(), lpt(), tcp()};
    switch (type) {
    case DataChannel::USB:
    case DataChannel::SERIAL:
    case DataChannel::LPT:
    case DataChannel::WIFI:
        return profiles[int(type)];
    }
    return profiles[int(DataChannel::LPT)];
}
