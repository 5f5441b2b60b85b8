#pragma once

#include <QJsonObject>
#include <QString>

class HandshakeOperations;
class LinkContext;

// Reading the menu template and the current and default values, writing values and restoring
// the defaults. Each opens the channel, enters configuration mode itself and leaves the printer
// in it; the window leaves it with a separate operation.
class SettingsOperations
{
public:
    // Neither is owned.
    SettingsOperations(LinkContext &link, HandshakeOperations &handshake);

    // The template (an object) or the values (an array), as indented JSON text; the text is
    // left alone on a failure.
    bool readTemplate(QString *text);
    bool readValues(QString *text);
    bool write(const QJsonObject &values);
    bool reset();

private:
    enum class Read { Template, Values };
    bool read(Read what, QString *text);

    LinkContext &m_link;
    HandshakeOperations &m_handshake;
};
