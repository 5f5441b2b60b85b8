#pragma once

#include <QStringList>

// The list side of the "Device Select" dialog, as the dispatcher sees it. The dispatcher knows
// the dialog only as a QDialog plus this interface, so it stays free of the widget itself.
// Both calls are made on the dialog's own (GUI) thread, never on the dispatcher's worker.
class DeviceListSink
{
public:
    // The index meaning "no printer chosen".
    static constexpr int NoChoice = -1;

    virtual ~DeviceListSink() = default;

    // Replaces the rows with one printer name per row, in the order given.
    virtual void setDeviceNames(const QStringList &names) = 0;

    // The row the operator confirmed, given the code QDialog::finished(int) carried. A dialog
    // ended in any other way (Cancel, Esc, its close button) must give NoChoice: a plain
    // QDialog finishes those with 0, which would read as the first printer. The default suits a
    // dialog that already finishes them with NoChoice (its reject() calls done(NoChoice)).
    virtual int chosenIndex(int finishedCode) const { return finishedCode; }
};
