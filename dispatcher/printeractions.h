#pragma once

class LinkContext;

// The two commands that make the printer act on its own, outside configuration mode: print its
// test page, and find the label's position by feeding. Each is written as it stands and
// answered with a status the protocol only glances at: some reply must have come.
class PrinterActions
{
public:
    explicit PrinterActions(LinkContext &link);

    bool printTestPage();
    bool labelPosition();

private:
    bool sendCommandAndRead(int command);

    LinkContext &m_link;
};
