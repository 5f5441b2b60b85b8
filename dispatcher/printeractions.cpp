#include "printeractions.h"

#include "datadispatcher.h"
#include "linkcontext.h"
#include "logcategory.h"
#include "printerapi.h"

PrinterActions::PrinterActions(LinkContext &link) : m_link(link) {}

bool PrinterActions::printTestPage()
{
    return sendCommandAndRead(PrintTestPage);
}

bool PrinterActions::labelPosition()
{
    return sendCommandAndRead(LabelPosition);
}

bool PrinterActions::sendCommandAndRead(int command)
{
    if (!m_link.openStep())
        return false;
    const QByteArray bytes = PrinterAPI::request(command);
    qCDebug(lcDefault) << "write: " << bytes.toHex(' ');
    // Nothing is read back over the parallel port, so a failed write is the only sign that no
    // printer is there (no device node, or one that is off line).
    if (!m_link.write(bytes)) {
        qCWarning(lcDefault) << "command not written";
        m_link.fail(DataDispatcher::ERR_OPEN_PORT, LinkError::NotWritten);
        m_link.close();
        return false;
    }
    const PortProfile &port = m_link.port();
    const ReadStep &step = command == PrintTestPage ? port.testPageReply : port.labelPositionReply;
    if (step.reads) {
        // Any reply counts, whatever it holds.
        const ReplyResult reply = m_link.read(step, ReplyShape::Any, "status:");
        if (reply.nothing()) {
            m_link.fail(DataDispatcher::ERR_OPEN_PORT, reply.why(),
                        command == PrintTestPage ? ErrorTexts::Step::TestPage
                                                 : ErrorTexts::Step::LabelPosition);
            m_link.close();
            return false;
        }
    }
    m_link.close();
    return true;
}
