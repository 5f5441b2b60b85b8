#pragma once

#include "devicelistsink.h"

#include <QDialog>
#include <QTest>
#include <QThread>
#include <QTimer>

// Stands in for the "Device Select" dialog: a plain QDialog (so Esc finishes it with 0) that
// answers by itself once it runs, the way an operator would.
class StandInDialog : public QDialog, public DeviceListSink
{
public:
    enum Answer { Confirm, Cancel, Escape, FinishWith, Never };

    Answer answer = Confirm;
    int row = 0;
    QStringList names;
    int shown = 0;
    QThread *fillThread = nullptr;
    QThread *runThread = nullptr;

    void setDeviceNames(const QStringList &list) override
    {
        names = list;
        fillThread = QThread::currentThread();
    }
    // Only "Confirm" chooses; every other end is no choice, whatever code it finished with.
    int chosenIndex(int finishedCode) const override
    {
        return m_confirmed ? finishedCode : NoChoice;
    }
    int exec() override
    {
        ++shown;
        runThread = QThread::currentThread();
        m_confirmed = false;
        QTimer::singleShot(0, this, [this] { respond(); });
        return QDialog::exec();
    }

private:
    void respond()
    {
        switch (answer) {
        case Confirm:
        case FinishWith:
            m_confirmed = true;
            done(row);
            break;
        case Cancel:
            done(NoChoice);
            break;
        case Escape:
            QTest::keyClick(this, Qt::Key_Escape);
            break;
        case Never:
            break;
        }
    }

    bool m_confirmed = false;
};
