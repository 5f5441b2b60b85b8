#include "firmwareflow.h"

#include "firmwareimage.h"
#include "flowhost.h"
#include "logcategory.h"
#include "printersession.h"
#include "settingsflow.h"
#include "tipwidget.h"
#include "updatefirmware.h"

FirmwareFlow::FirmwareFlow(FlowHost *host, PrinterSession *session, SettingsFlow *settings,
                           QObject *parent)
    : QObject(parent), m_host(host), m_session(session), m_settings(settings)
{
}

UpdateFirmware *FirmwareFlow::page()
{
    if (m_page != nullptr)
        return m_page;
    m_page = new UpdateFirmware;
    m_host->addPage(m_page);
    connect(m_page, &UpdateFirmware::updateFirmwareStarted, this, &FirmwareFlow::onUpdateFirmware);
    connect(m_page, &UpdateFirmware::startRefused, this, &FirmwareFlow::refuse);
    connect(m_page, &UpdateFirmware::progressClosed, this, &FirmwareFlow::onProgressClosed);
    connect(m_session, &PrinterSession::transferProgress, m_page, &UpdateFirmware::setProgress);
    connect(m_session, &PrinterSession::firmwarePhase, m_page, &UpdateFirmware::showPhase);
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
    m_session->enterConfigMode([this](const DispatchResult &result) {
        if (result.ok && result.configModeEntered)
            m_host->showWorkPage(page());
        else
            qCDebug(lcDefault) << "open fail~";
    });
}

void FirmwareFlow::refuse(const QString &reason)
{
    // Nothing was sent: the printer, its connection and the page stay as they were, and the
    // operator may choose another file.
    m_host->showTip(TipKind::Error, tr("Firmware cannot be read!") + QLatin1Char('\n') + reason);
}

void FirmwareFlow::onUpdateFirmware(int kind)
{
    if (kind == UpdateFirmware::RfidFirmware) {
        // There is no transfer for an RFID module: say so, and run nothing.
        m_host->showTip(TipKind::Warning, tr("This printer model offers no RFID module upgrade."));
        return;
    }
    if (m_session->isBusy() || m_transferring)
        return;
    UpdateFirmware *firmware = page();
    // The image is judged and read before the transfer starts: a refused file never puts the
    // printer into its download mode.
    QByteArray image;
    QString error;
    if (!FirmwareImage::read(firmware->firmwarePath(), image, &error)) {
        refuse(error);
        return;
    }
    static const DataDispatcher::DISPATCH_MODE modes[] = {DataDispatcher::UPDATE_FIRMWARE,
                                                          DataDispatcher::UPDATE_WIFI,
                                                          DataDispatcher::UPDATE_ETHERNET};
    const qint64 size = image.size();
    static const char *const targets[] = {"printer", "wifi", "ethernet"};
    emit aboutToLoad(firmware->firmwarePath(), image,
                     QString::fromLatin1(targets[qBound(0, kind, 2)]));
    if (!m_session->loadFirmware(modes[qBound(0, kind, 2)], image,
                                 [this](const DispatchResult &result) { onTransferred(result); }))
        return;
    m_transferring = true;
    m_transferred = false;
    firmware->showFileSize(size);
    // The progress dialog stands in for the busy dialog until the transfer has ended.
    firmware->startProgress(size);
}

void FirmwareFlow::onTransferred(const DispatchResult &result)
{
    m_transferred = result.transferResult;
    // The dialog stays up a moment so that the operator sees it reach its end; the result is
    // told once it has closed.
    m_page->finishProgress();
    if (!m_page->isProgressRunning())
        onProgressClosed();
}

void FirmwareFlow::onProgressClosed()
{
    if (!m_transferring)
        return;
    m_transferring = false;
    if (m_transferred) {
        if (m_host->askTip(TipKind::Success, tr("Complete!\nPrinter will be restarted")) != 0)
            m_page->hideFileSize();
    } else {
        m_host->showTip(TipKind::Warning, tr("Firmware Update Error!"));
    }
    // The printer restarts after a transfer, good or bad: the window goes home and forgets the
    // connection without a word to the printer.
    m_settings->returnHome(false);
    m_session->forgetConnection();
}
