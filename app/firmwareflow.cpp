#include "firmwareflow.h"

#include "firmwareimage.h"
#include "flowhost.h"
#include "logcategory.h"
#include "operationrunner.h"
#include "settingsflow.h"
#include "tipwidget.h"
#include "updatefirmware.h"

FirmwareFlow::FirmwareFlow(FlowHost *host, OperationRunner *runner, SettingsFlow *settings,
                           QObject *parent)
    : QObject(parent), m_host(host), m_runner(runner), m_settings(settings)
{
}

UpdateFirmware *FirmwareFlow::page()
{
    if (m_page != nullptr)
        return m_page;
    m_page = new UpdateFirmware;
    m_host->addPage(m_page);
    connect(m_page, &UpdateFirmware::updateFirmwareStarted, this, &FirmwareFlow::onUpdateFirmware);
    return m_page;
}

bool FirmwareFlow::isShown() const
{
    return m_page != nullptr && m_host->currentPage() == m_page;
}

void FirmwareFlow::onUpgradeFirmware()
{
    if (!m_host->connectedGuard(false))
        return;
    // Only this step's own answer counts: an earlier step's configuration mode says nothing.
    if (m_host->runOperation(DataDispatcher::ENTER_CONFIG_MODE) &&
        m_runner->result().configModeEntered)
        m_host->showWorkPage(page());
    else
        qCDebug(lcDefault) << "open fail~";
}

void FirmwareFlow::onUpdateFirmware(int kind)
{
    if (kind == UpdateFirmware::RfidFirmware) {
        // There is no transfer for an RFID module: say so, and run nothing.
        m_host->showTip(TipKind::Warning, tr("This printer model offers no RFID module upgrade."));
        return;
    }
    if (m_runner->isBusy())
        return;
    UpdateFirmware *firmware = page();
    DataDispatcher *dispatcher = m_runner->dispatcher();
    const auto progress = connect(dispatcher, &DataDispatcher::transferDataCount, firmware,
                                  &UpdateFirmware::setProgress);
    const auto finished =
        connect(m_runner, &OperationRunner::finished, firmware, &UpdateFirmware::finishProgress);
    const auto phases =
        connect(dispatcher, &DataDispatcher::firmwarePhase, firmware, &UpdateFirmware::showPhase);

    // The image is judged and read before the transfer starts: a refused file never puts the
    // printer into its download mode.
    QByteArray image;
    QString error;
    if (!FirmwareImage::read(firmware->firmwarePath(), image, &error)) {
        m_host->showTip(TipKind::Error, tr("Firmware cannot be read!") + QLatin1Char('\n') + error);
    } else {
        const qint64 size = image.size();
        firmware->showFileSize(size);
        static const DataDispatcher::DISPATCH_MODE modes[] = {DataDispatcher::UPDATE_FIRMWARE,
                                                              DataDispatcher::UPDATE_WIFI,
                                                              DataDispatcher::UPDATE_ETHERNET};
        // The progress dialog stands in for the busy dialog until the runner has finished.
        m_host->runWithProgress(modes[qBound(0, kind, 2)], image,
                                [firmware, size] { firmware->startProgress(size); });
        if (m_runner->result().transferResult) {
            if (m_host->askTip(TipKind::Success, tr("Complete!\nPrinter will be restarted")) != 0)
                firmware->hideFileSize();
        } else {
            m_host->showTip(TipKind::Warning, tr("Firmware Update Error!"));
        }
    }
    disconnect(progress);
    disconnect(finished);
    disconnect(phases);
    m_settings->returnHome(false);
    m_host->forgetConnection();
}
