#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class AdminSettingsWidget;
class ConfigFile;
class FlowHost;
class PrinterInfo;
class PrinterSession;
class QFileDialog;
class QWidget;
class WidgetEngine;
struct DispatchResult;

// The settings flow of the window: reading the printer's values and menu into the form, saving,
// restoring the defaults, exporting and importing settings files, the print test and label
// positioning, and the way home (asking about unsaved edits). It asks the printer session to
// act and goes on from each result; the window shows the pages and the messages.
class SettingsFlow : public QObject
{
    Q_OBJECT
public:
    // Continues a flow: true to go on (done, saved, discarded), false to stop (stay, failed).
    using Then = std::function<void(bool goOn)>;

    SettingsFlow(FlowHost *host, PrinterSession *session, WidgetEngine *engine,
                 PrinterInfo *printerInfo, ConfigFile *config, QObject *parent = nullptr);

    // The settings pages, made on first use.
    AdminSettingsWidget *pages();
    // Whether the settings pages are the page shown.
    bool isShown() const;
    // The settings pages are shown and hold edits not yet written.
    bool hasUnsavedChanges() const;

    // Seams for tests: the file choosers of the export and the import.
    void setSaveFileChooser(std::function<QString()> chooser)
    {
        m_chooseSaveFile = std::move(chooser);
    }
    void setOpenFileChooser(std::function<QString()> chooser)
    {
        m_chooseOpenFile = std::move(chooser);
    }
    // The save dialog of an export: a settings file (".cfg") by default, or a readable copy
    // (".json"), asking before it overwrites a file.
    static QFileDialog *createSaveDialog(QWidget *parent, const QString &folder);
    // Where the settings file dialogs start; rememberFolder() keeps a chosen file's folder.
    QString lastFolder() const;
    void rememberFolder(const QString &file);

    // A new connection shows the setup-mode notice again on the first opening.
    void newConnection() { m_setupNoticeShown = false; }

    // Reads the values and the menu and shows the form; `then` learns whether it did.
    void readSettings(Then then = {});
    void openSettingsPage();
    void fillSettingsHeader();
    // Leaves the settings or firmware page. askUnsaved is false on the paths where the printer
    // restarts (reset, "Restart the printer", firmware): the question would be pointless there.
    // `then(false)` when the operator chose to stay.
    void returnHome(bool askUnsaved = true, Then then = {});
    // Asks Save, Discard or Cancel about unsaved edits of the settings pages (nothing when
    // there are none): then(true) once saved or discarded, then(false) to stay.
    void settleUnsavedChanges(Then then);
    // Reads the settings again, asking first about unsaved edits.
    void onRefreshSettings();
    // Checks and writes the changed values; then(true) once the printer took them.
    void onSaveSettings(Then then = {});
    void onResetSettings();
    void onExportSettings();
    void onImportSettings();
    void labelPositioning();
    void printTestPage();

signals:
    // The values are to be read again and the form rebuilt (after an import, or asked for).
    void freshAdmin();

private:
    void onSettingsRead(const DispatchResult &result, const Then &then);
    // The values a reset changes, as the question lists them.
    QString resetChangesText() const;
    void onSaved(const DispatchResult &result, const QJsonObject &written, const Then &then);
    // Shows the home page and takes the printer out of its configuration mode.
    void goHome();
    // What the printer reported for the given keys, as far as the last read knows.
    QJsonObject printerValues(const QJsonObject &keys) const;
    void actionDone(const DispatchResult &result, const QString &confirmed);
    // Tells the operator why an import wrote nothing.
    void importRefused(const QString &why);
    // After a failed generation: deletes the pages it made and empties the settings pages.
    void discardForm();

    FlowHost *m_host = nullptr;
    PrinterSession *m_session = nullptr;
    WidgetEngine *m_engine = nullptr;
    PrinterInfo *m_printerInfo = nullptr;
    ConfigFile *m_config = nullptr;
    AdminSettingsWidget *m_pages = nullptr;
    // The values the last read brought, key to value text: what a write replaces.
    QJsonObject m_readValues;
    // The form could not be built from what was read.
    bool m_formFailed = false;
    // The setup-mode notice is shown once per connection, not on every opening of the settings.
    bool m_setupNoticeShown = false;
    std::function<QString()> m_chooseSaveFile;
    std::function<QString()> m_chooseOpenFile;
};
