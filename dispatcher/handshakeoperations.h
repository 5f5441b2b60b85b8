#pragma once

#include "replyreader.h"

#include <QString>

class DeviceChoice;
class LinkContext;
struct ReadStep;

// Connecting and disconnecting, entering and leaving configuration mode, and the key exchange:
// the steps every other operation begins with.
class HandshakeOperations
{
public:
    enum class Echo { Matched, NoMatch, ReadFailed };

    // Neither is owned.
    HandshakeOperations(LinkContext &link, const DeviceChoice &choice);

    // Opens the printer (asking the operator when several USB printers are attached), enters
    // configuration mode, exchanges keys and reads the device information (indented JSON).
    bool connect(QString *deviceInfo);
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
    bool openForConnect();

    LinkContext &m_link;
    const DeviceChoice &m_choice;
};
