#pragma once

#include <QString>

class QWidget;

// What the settings and firmware flows ask of the window: the messages to the operator and the
// pages. The flows ask the printer session to act and decide what the operator is told; the
// window owns the dialogs and the page stack.
class FlowHost
{
public:
    virtual ~FlowHost() = default;

    virtual void showTip(int kind, const QString &text) = 0;
    // Asks with the shared message box, centred on the window; the box's answer.
    virtual int askTip(int kind, const QString &text) = 0;
    // False (after telling the operator) when no printer is connected.
    virtual bool connectedGuard(bool freshTip) = 0;
    // The port the printer is reached through, in the operator's words.
    virtual QString portName() const = 0;
    // Where the flows' own dialogs sit.
    virtual QWidget *dialogParent() = 0;

    // The page stack: a page made on first use joins it once.
    virtual void addPage(QWidget *page) = 0;
    virtual QWidget *currentPage() const = 0;
    virtual void showWorkPage(QWidget *page) = 0;
    virtual void showHomePage() = 0;
    // After a restart of the printer (a save with "Restart the printer", a reset): the
    // connection panel counts down and disconnects.
    virtual void disconnectAfterRestart() = 0;

    // Work of the GUI thread's own after a printer step (building a form): while held, the busy
    // dialog stays up when the session's action ends, and says `phase` (painted at once, the
    // GUI thread being about to work). An error message closes it first.
    virtual void holdBusy(bool hold) { Q_UNUSED(hold) }
    virtual void showBusyPhase(const QString &phase) { Q_UNUSED(phase) }
};
