#pragma once

#include "fleetrunner.h"

#include <QWidget>

#include <functional>

class PrinterDiscovery;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

// The printers page: settings files and firmware for several network printers at once. The
// operator fills a list from the network (discovery), from a hosts file or one address at a
// time, checks the printers to work on, and applies a settings file or loads firmware into all
// of them, a few at a time. Each row shows its progress and its result; a failed printer does
// not stop the others, and the results stay until the next run.
class PrintersPage : public QWidget
{
    Q_OBJECT

public:
    enum Column { HostColumn, PortColumn, NameColumn, ProgressColumn, ResultColumn, ColumnCount };
    // The progress column's percent (an int; -1 or none: nothing to show).
    static constexpr int PercentRole = Qt::UserRole;

    // Asks the operator a yes/no question; true means go on.
    using Confirmer = std::function<bool(const QString &question)>;
    // Lets the operator choose a file to open (the dialog's title and filter); empty means
    // cancelled.
    using FileChooser = std::function<QString(const QString &title, const QString &filter)>;

    explicit PrintersPage(QWidget *parent = nullptr);
    ~PrintersPage() override;

    // Adds one printer; false (and a line on the message label) when the address is not one or
    // the printer is in the list already. A name fills in the name of a listed printer.
    bool addPrinter(const QString &host, int port, const QString &name = QString());
    // The "Add" field's text: HOST or HOST:PORT, the host by the connection dialog's rule.
    bool addAddress(const QString &text);
    // Adds the printers of a hosts file (the command line's format); false when the file is
    // refused, with the reason on the message label.
    bool openHostsFile(const QString &path);

    // Start a run on the checked printers, after the operator's confirmation.
    bool applySettingsFile(const QString &path);
    bool loadFirmware(const QString &path, const QString &target);

    // Seams: the question before a run and the file chooser (tests answer them).
    void setConfirmer(Confirmer confirmer) { m_confirmer = std::move(confirmer); }
    void setFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }

    FleetRunner *runner() const { return m_runner; }
    PrinterDiscovery *discovery() const { return m_discovery; }
    QTableWidget *table() const { return m_table; }
    QLineEdit *addressEdit() const { return m_addressEdit; }
    QPushButton *addButton() const { return m_addButton; }
    QPushButton *findButton() const { return m_findButton; }
    QPushButton *hostsButton() const { return m_hostsButton; }
    QPushButton *applyButton() const { return m_applyButton; }
    QPushButton *firmwareButton() const { return m_firmwareButton; }
    QPushButton *stopButton() const { return m_stopButton; }
    QPushButton *clearButton() const { return m_clearButton; }
    QComboBox *targetCombo() const { return m_targetCombo; }
    // "Include settings of one printer": an apply writes addresses, names and Wi-Fi settings
    // from the file too. Off unless the operator ticks it for a run.
    QCheckBox *includeUniqueBox() const { return m_includeUnique; }
    QSpinBox *parallelSpin() const { return m_parallelSpin; }
    QLabel *messageLabel() const { return m_message; }
    QLabel *summaryLabel() const { return m_summary; }

public slots:
    void findPrinters();
    void onAdd();
    void onOpenHostsFile();
    void onApplySettings();
    void onLoadFirmware();
    void onStop();
    void clearList();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    bool startRun(FleetRunner::Command command, const QString &file, const QString &target,
                  const QString &question);
    int findRow(const QString &host, int port) const;
    QList<int> checkedRows() const;
    QString chooseFile(const QString &title, const QString &filter);
    bool confirm(const QString &question);
    void showMessage(const QString &text);
    void updateDiscoveryStatus();
    void updateSummary();
    void setRunning(bool running);
    void setResult(int row, const QString &text, const QString &detail = QString());

    FleetRunner *m_runner = nullptr;
    PrinterDiscovery *m_discovery = nullptr;
    QTableWidget *m_table = nullptr;
    QLineEdit *m_addressEdit = nullptr;
    QPushButton *m_addButton = nullptr;
    QPushButton *m_findButton = nullptr;
    QPushButton *m_hostsButton = nullptr;
    QPushButton *m_clearButton = nullptr;
    QPushButton *m_applyButton = nullptr;
    QPushButton *m_firmwareButton = nullptr;
    QPushButton *m_stopButton = nullptr;
    QComboBox *m_targetCombo = nullptr;
    QCheckBox *m_includeUnique = nullptr;
    QSpinBox *m_parallelSpin = nullptr;
    QLabel *m_message = nullptr;
    QLabel *m_summary = nullptr;
    // The run's printers: the table row of each of the runner's printers.
    QList<int> m_runRows;
    Confirmer m_confirmer;
    FileChooser m_fileChooser;
};
