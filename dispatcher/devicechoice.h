#pragma once

#include <QStringList>

class DeviceListSink;
class QDialog;

// The operator's choice among several attached USB printers: the one part of the printer
// operations that needs a widget and an event loop. The "Device Select" dialog lives on the GUI
// thread; the worker fills and runs it there and waits for its end in a local event loop, with
// a time limit, so a dialog nobody answers cannot hold the operation for ever.
class DeviceChoice
{
public:
    // How long the worker waits for the operator to pick one of several USB printers.
    static constexpr int DefaultTimeoutMs = 5 * 60 * 1000;

    // Neither is owned. When list is null the dialog itself must implement DeviceListSink.
    void setDialog(QDialog *dialog, DeviceListSink *list);
    QDialog *dialog() const { return m_dialog; }
    void setTimeout(int ms) { m_timeoutMs = ms; }

    // Shows the names and returns the row the operator confirmed, DeviceListSink::NoChoice for
    // none (cancelled, no dialog); timedOut tells a choice nobody made in time.
    int ask(const QStringList &names, bool *timedOut) const;

private:
    QDialog *m_dialog = nullptr;
    DeviceListSink *m_list = nullptr;
    int m_timeoutMs = DefaultTimeoutMs;
};
