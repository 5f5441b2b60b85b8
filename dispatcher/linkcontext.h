#pragma once

#include "datachannel.h"
#include "errortexts.h"
#include "linkerror.h"
#include "linkpacer.h"
#include "portprofile.h"
#include "printerapi.h"
#include "replyreader.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// What every printer operation works with: the channel and its pacer, the reply reader, the
// profile of the port in use, the chosen USB printer, and where failures and progress go. The
// operation groups (handshake and keys, settings, firmware, printer actions) share one context,
// owned by the dispatcher.
class LinkContext
{
public:
    // A failure: the dispatcher's error code, why, the step it belongs to, and the transport's
    // own words when it has any (an address and the system's reason for an open that failed).
    using ErrorSink =
        std::function<void(int code, LinkError why, ErrorTexts::Step step, const QString &detail)>;
    using ProgressSink = std::function<void(int count)>;
    // The steps of a firmware load the operator is told about; `ms` is how long the step is
    // known to take (the printer's preparation), 0 when that is not known.
    enum class FirmwarePhase : int { Entering = 0, Preparing = 1, Sending = 2 };
    using PhaseSink = std::function<void(FirmwarePhase phase, int ms)>;

    // The chosen USB printer: none yet.
    static constexpr int NoChoice = -1;

    // How open() went.
    enum class Opened {
        Yes,       // open (or, on the parallel port, nothing to open)
        NoPrinter, // no USB printer is attached
        NotChosen, // several USB printers are attached and none is chosen
        Gone,      // the chosen USB printer is not in today's list
        Failed,    // the port did not open
    };

    LinkContext(DataChannel *channel, LinkPacer *pacer);

    DataChannel *channel() const { return m_channel; }
    LinkPacer *pacer() const { return m_pacer; }
    void setPacer(LinkPacer *pacer);
    ReplyReader &reader() { return m_reader; }
    const ReplyReader &reader() const { return m_reader; }
    const PortProfile &port() const { return PortProfile::of(m_channel->portType()); }

    void setErrorSink(ErrorSink sink) { m_errorSink = std::move(sink); }
    void setProgressSink(ProgressSink sink) { m_progressSink = std::move(sink); }
    void setPhaseSink(PhaseSink sink) { m_phaseSink = std::move(sink); }
    void fail(int code, LinkError why = LinkError::None,
              ErrorTexts::Step step = ErrorTexts::Step::None);
    void progress(int count);
    void phase(FirmwarePhase phase, int ms = 0)
    {
        if (m_phaseSink)
            m_phaseSink(phase, ms);
    }

    // The session key of the last key exchange, which deciphers the printer's frames and
    // enciphers the values written. It travels from the key exchange to the cipher as this
    // value; before any exchange it is all zero, as the printer's is.
    QByteArray sessionKey() const { return m_sessionKey; }
    void setSessionKey(const QByteArray &key) { m_sessionKey = key; }

    // The index of the chosen printer in the USB device list; NoChoice for none.
    int &chosenPrinter() { return m_chosenPrinter; }
    int chosenPrinter() const { return m_chosenPrinter; }
    // The attached USB printers as the last open() found them.
    const QList<USBDeviceInfo> &usbPrinters() const { return m_usbDevices; }

    // Opens the port the profile names, and reports nothing: the chosen printer of the attached
    // USB printers (the only one, chosen then, when `soleIsChosen` and one is attached), the
    // configured serial line or network address, or nothing on the parallel port (its writes
    // open the device). Every operation opens through here and decides itself what a failure
    // means. `logDevice` adds the first printer's serial number and model to the log, as the
    // settings operations do. The USB printer's open is not checked: a failed open shows at the
    // first read.
    Opened open(bool soleIsChosen = false, bool logDevice = false);

    // The open step of most operations: open(), with any failure reported as code 2.
    bool openStep(bool logDevice = false);

    // A wait that is flow control without feedback (the firmware transfer's waits and packet
    // pauses): always as the protocol has it, on the fast link too.
    void wait(int ms) { m_pacer->wait(ms); }
    // A wait for the printer to settle after a command, before the channel closes: the short
    // gap on the fast link.
    void settle(int ms);
    void setFast(bool fast) { m_reader.setFast(fast); }
    bool fast() const { return m_reader.fast(); }
    bool write(const QByteArray &bytes, bool withBytes = true);
    ReplyResult read(const ReadStep &step, ReplyShape shape, const char *what);
    void close() { m_channel->closeChannel(); }
    // Closes the channel after a failure on the ports that close then (not over USB).
    void closeAfterFailure();

private:
    DataChannel *m_channel = nullptr;
    LinkPacer *m_pacer = nullptr;
    ReplyReader m_reader;
    int m_chosenPrinter = NoChoice;
    QList<USBDeviceInfo> m_usbDevices;
    ErrorSink m_errorSink;
    ProgressSink m_progressSink;
    PhaseSink m_phaseSink;
    QByteArray m_sessionKey = QByteArray(PrinterAPI::KeyLength, '\0');
};
