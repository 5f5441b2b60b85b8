#include "printeractions.h"

#include "errorcodes.h"
#include "linkcontext.h"
#include "logcategory.h"
#include "printerapi.h"

PrinterActions::PrinterActions(LinkContext &link) : m_link(link) {}

PrinterActions::Result PrinterActions::printTestPage()
{
    return sendCommandAndRead(PrintTestPage);
}

PrinterActions::Result PrinterActions::labelPosition()
{
    return sendCommandAndRead(LabelPosition);
}

PrinterActions::Result PrinterActions::sendCommandAndRead(int command)
{
    if (!m_link.openStep())
        return Result::Failed;
    const QByteArray bytes = PrinterAPI::request(command);
    qCDebug(lcDefault) << "write: " << bytes.toHex(' ');
    // Nothing is read back over the parallel port, so a failed write is the only sign that no
    // printer is there (no device node, or one that is off line).
    if (!m_link.write(bytes)) {
        qCWarning(lcDefault) << "command not written";
        m_link.fail(ErrorCodes::ERR_OPEN_PORT, LinkError::NotWritten);
        m_link.close();
        return Result::Failed;
    }
    const PortProfile &port = m_link.port();
    const ReadStep &step = command == PrintTestPage ? port.testPageReply : port.labelPositionReply;
    if (step.reads) {
        // Any reply counts, whatever it holds.
        const ReplyResult reply = m_link.read(step, ReplyShape::Any, "status:");
        if (reply.nothing()) {
            m_link.close();
            // Silence after the command was written: the printer may be printing still.
            if (reply.why() == LinkError::TimeOut) {
                qCWarning(lcDefault) << "the printer did not confirm the command";
                return Result::NotConfirmed;
            }
            // The line went away: that is a failure of the link.
            m_link.fail(ErrorCodes::ERR_OPEN_PORT, reply.why(),
                        command == PrintTestPage ? ErrorTexts::Step::TestPage
                                                 : ErrorTexts::Step::LabelPosition);
            return Result::Failed;
        }
    }
    m_link.close();
    return Result::Done;
}
