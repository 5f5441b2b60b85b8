#pragma once

#include <QObject>
#include <QString>

#include <functional>

class AdminSettingsWidget;
class ConfigFile;
class DataDispatcher;
class FlowHost;
class OperationRunner;
class PrinterInfo;
class QFileDialog;
class QWidget;
class WidgetEngine;

// The settings flow of the window: reading the printer's values and menu into the form, saving,
// restoring the defaults, exporting and importing settings files, the print test and label
// positioning, and the way home (asking about unsaved edits). It decides what runs and what the
// operator is told; the window runs the operations and shows the pages.
class SettingsFlow : public QObject
{
    Q_OBJECT
public:
    SettingsFlow(FlowHost *host, OperationRunner *runner, WidgetEngine *engine,
                 PrinterInfo *printerInfo, ConfigFile *config, QObject *parent = nullptr);

    // The settings pages, made on first use.
    AdminSettingsWidget *pages();
    // Whether the settings pages are the page shown.
    bool isShown() const;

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

    // Reads the values and the menu and shows the form; the host's error flag tells how it went.
    void readSettings();
    void openSettingsPage();
    void fillSettingsHeader();
    // Leaves the settings or firmware page. askUnsaved is false on the paths where the printer
    // restarts (reset, "Restart the printer", firmware): the question would be pointless there.
    void returnHome(bool askUnsaved = true);
    // Reads the settings again, asking first about unsaved edits.
    void onRefreshSettings();
    bool onSaveSettings();
    void onResetSettings();
    void onExportSettings();
    void onImportSettings();
    // The printer confirmed a save or a reset (reached once the operation has ended).
    void onSaveSucceeded();
    void onResetSucceeded();
    void labelPositioning();
    void printTestPage();

signals:
    // The values are to be read again and the form rebuilt (after an import, or asked for).
    void freshAdmin();

private:
    // Asks about unsaved edits of the settings pages and saves them when asked to; false when
    // the page is to stay (the save did not happen, or went home with a restart).
    bool askToSaveChanges();
    void exitConfigMode();
    // After a failed generation: deletes the pages it made and empties the settings pages.
    void discardForm();

    FlowHost *m_host = nullptr;
    OperationRunner *m_runner = nullptr;
    DataDispatcher *m_dispatcher = nullptr;
    WidgetEngine *m_engine = nullptr;
    PrinterInfo *m_printerInfo = nullptr;
    ConfigFile *m_config = nullptr;
    AdminSettingsWidget *m_pages = nullptr;
    // The setup-mode notice is shown once per connection, not on every opening of the settings.
    bool m_setupNoticeShown = false;
    std::function<QString()> m_chooseSaveFile;
    std::function<QString()> m_chooseOpenFile;
};
