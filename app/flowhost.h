#pragma once

#include "datadispatcher.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QWidget;

// What the settings and firmware flows ask of the window: one operation at a time behind the
// busy dialog, the messages to the operator and the pages. The flows decide what to run and
// what to say; the window owns the runner, the dialogs and the page stack.
class FlowHost
{
public:
    virtual ~FlowHost() = default;

    // Runs one dispatcher operation behind the busy dialog; false when it raised an error or
    // could not start because another step runs.
    virtual bool runOperation(DataDispatcher::DISPATCH_MODE mode,
                              const QByteArray &data = QByteArray()) = 0;
    // Runs one operation while `wait` shows its own progress instead of the busy dialog (the
    // firmware transfer); false when it could not start or raised an error.
    virtual bool runWithProgress(DataDispatcher::DISPATCH_MODE mode, const QByteArray &data,
                                 const std::function<void()> &wait) = 0;
    // Builds the form behind the busy dialog; false when it failed.
    virtual bool runEngine(int mode) = 0;
    // The last step reported an error (set also by errors that arrive after it).
    virtual bool errorFlag() const = 0;
    // The flow judged the step a failure of its own (say, an empty form).
    virtual void markFailed() = 0;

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
    // Forgets the connection without talking to the printer (it restarts on its own).
    virtual void forgetConnection() = 0;
};
