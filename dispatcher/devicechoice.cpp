#include "devicechoice.h"

#include "devicelistsink.h"
#include "logcategory.h"

#include <QDialog>
#include <QEventLoop>
#include <QMutex>
#include <QMutexLocker>
#include <QTimer>

#include <memory>

namespace {

struct ChoiceState
{
    QMutex mutex;
    QEventLoop *loop = nullptr;
    bool finished = false;
    bool expired = false;
    int index = DeviceListSink::NoChoice;
};

} // namespace

void DeviceChoice::setDialog(QDialog *dialog, DeviceListSink *list)
{
    m_dialog = dialog;
    m_list = list ? list : dynamic_cast<DeviceListSink *>(dialog);
}

int DeviceChoice::ask(const QStringList &names, bool *timedOut) const
{
    *timedOut = false;
    QDialog *dialog = m_dialog;
    DeviceListSink *list = m_list;
    if (!dialog || !list) {
        qCWarning(lcDefault) << "several USB printers, but no device selection dialog";
        return DeviceListSink::NoChoice;
    }

    // The dialog is a widget: it is filled and run on its own (GUI) thread, and this thread
    // waits in a local event loop for its end. The handler runs on the dialog's thread and only
    // hands the result over; the shared state outlives this function if the dialog ends late.
    auto choice = std::make_shared<ChoiceState>();
    QEventLoop loop;
    {
        QMutexLocker lock(&choice->mutex);
        choice->loop = &loop;
    }
    const QMetaObject::Connection finished =
        QObject::connect(dialog, &QDialog::finished, dialog, [choice, list](int code) {
            qCDebug(lcDefault) << "QDialog::finished: " << code;
            const int index = list->chosenIndex(code);
            QMutexLocker lock(&choice->mutex);
            if (choice->finished)
                return;
            choice->finished = true;
            choice->index = index;
            if (choice->loop)
                QMetaObject::invokeMethod(choice->loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
    QMetaObject::invokeMethod(
        dialog, [list, names] { list->setDeviceNames(names); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        dialog, [dialog] { dialog->exec(); }, Qt::QueuedConnection);

    // Nobody answering in time: the dialog is taken down (queued, on its thread, which also
    // ends it when it runs nested on this very thread) and the connect goes on without a printer.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, [choice, &loop, dialog] {
        {
            QMutexLocker lock(&choice->mutex);
            if (!choice->finished) {
                choice->finished = true;
                choice->expired = true;
            }
        }
        QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        loop.quit();
    });
    limit.start(m_timeoutMs);
    bool answered = false;
    {
        QMutexLocker lock(&choice->mutex);
        answered = choice->finished;
    }
    if (!answered)
        loop.exec();

    QObject::disconnect(finished);
    QMutexLocker lock(&choice->mutex);
    choice->loop = nullptr;
    if (choice->expired) {
        *timedOut = true;
        return DeviceListSink::NoChoice;
    }
    return choice->finished ? choice->index : DeviceListSink::NoChoice;
}
