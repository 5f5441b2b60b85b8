/*
 * Closes the window in stages: start asks SettingsFlow to settle the unsaved edits, then waits for
 * the session to be idle, leaves configuration mode, disconnects, and finally calls the stored
 * closeNow. A single-shot timer, started only once the edits are settled, cuts the wait short
 * through finish. m_running stops a second start, and makes a late session callback after finish
 * do nothing.
 */
#include "closeflow.h"

#include "logcategory.h"
#include "printersession.h"
#include "settingsflow.h"

CloseFlow::CloseFlow(PrinterSession *session, SettingsFlow *settings, QObject *parent)
    : QObject(parent), m_session(session), m_settings(settings)
{
    m_bound.setSingleShot(true);
    connect(&m_bound, &QTimer::timeout, this, [this] {
        qCWarning(lcDefault) << "the printer did not answer within" << TimeoutMs
                             << "ms while the window closed; it may still be in its "
                                "configuration mode";
        // The session may still answer later. That callback then reaches finish or leavePrinter
        // with m_running already false, and returns at once.
        finish();
    });
}

bool CloseFlow::isNeeded() const
{
    return m_settings->hasUnsavedChanges() || m_session->isConnected();
}

void CloseFlow::start(std::function<void()> closeNow)
{
    if (m_running)
        return;
    m_running = true;
    m_closeNow = std::move(closeNow);
    m_settings->settleUnsavedChanges([this](bool goOn) {
        if (!goOn) {
            m_running = false; // the operator stays with the edits
            return;
        }
        m_bound.start(TimeoutMs);
        m_session->whenIdle([this] { leavePrinter(); });
    });
}

void CloseFlow::leavePrinter()
{
    if (!m_running)
        return;
    // When exitConfigMode takes the step, its callback comes back here and the flow goes on to
    // disconnect. When it does not take the step, the flow falls through to the disconnect check.
    if (m_session->inConfigurationMode() &&
        m_session->exitConfigMode([this](const DispatchResult &) { leavePrinter(); }))
        return;
    if (m_session->isConnected() &&
        m_session->disconnectPrinter([this](const DispatchResult &) { finish(); }))
        return;
    finish();
}

void CloseFlow::finish()
{
    if (!m_running)
        return;
    m_running = false;
    m_bound.stop();
    if (m_closeNow)
        m_closeNow();
}
