#pragma once

class LinkContext;

// The two commands that make the printer act on its own, outside configuration mode: print its
// test page, and find the label's position by feeding. Each is written as it stands and
// answered with a status the protocol only glances at: some reply must have come.
class PrinterActions
{
public:
    // How an action ended. NotConfirmed: the command went out and no reply came within the
    // protocol's wait and the first-byte time-out; the printer may have done the job (a test
    // page takes a while to print), so it is no failure of the link and nobody should repeat
    // the job blindly.
    enum class Result { Done, NotConfirmed, Failed };

    explicit PrinterActions(LinkContext &link);

    Result printTestPage();
    Result labelPosition();

private:
    Result sendCommandAndRead(int command);

    LinkContext &m_link;
};
