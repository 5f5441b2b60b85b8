#pragma once

#include "replyreader.h"

#include <QString>

class LinkContext;
struct ReadStep;

// Connecting and disconnecting, entering and leaving configuration mode, and the key exchange:
// the steps every other operation begins with.
class HandshakeOperations
{
public:
    enum class Echo { Matched, NoMatch, ReadFailed };
    // How a connect ended. ChoiceNeeded: several USB printers are attached and none is chosen
    // (or the chosen one has gone); nothing was written, and the link's usbPrinters() lists
    // them for the operator's choice.
    enum class Connect { Done, Failed, ChoiceNeeded };

    // Not owned.
    explicit HandshakeOperations(LinkContext &link);

    // Opens the printer, enters configuration mode, exchanges keys and reads the device
    // information (indented JSON).
    Connect connect(QString *deviceInfo);
    bool disconnect();
    // Mode 32: enters configuration mode; any answer counts.
    bool enterConfigMode();
    bool exitConfigMode();
    bool exchangeKeys();

    // Writes EnterConfigMode and reads its echo the way the step says; `why` tells what was
    // wrong with an echo that did not match (LinkError::None when it did).
    Echo enter(const ReadStep &echo, LinkError *why = nullptr);
    // Opens, enters configuration mode and checks the echo, as writing and resetting do.
    bool enterForSettings();

private:
    LinkContext &m_link;
};
