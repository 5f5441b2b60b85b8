/*
 * Builds the page that runs one settings file or firmware image across many network printers. Rows
 * are added by discovery, by a hosts file or by a typed address; checked rows go to the
 * FleetRunner as a list of printers. The runner reports back by its own index into that list, and
 * m_runRows maps each index to a table row, so a row's progress bar and result follow its printer.
 * setRunning locks every control that could change the list or the run while the runner works, and
 * only the runner's allFinished unlocks them. The confirmation and the file dialog go through
 * replaceable callbacks, so a run can be driven without dialogs.
 */
#include "printerspage.h"

#include "firmwareimage.h"
#include "hostsfile.h"
#include "printerdiscovery.h"
#include "settingsfile.h"
#include "stylesheet.h"
#include "tipwidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString TextColour = QStringLiteral("#34495E");
const QString NoteColour = QStringLiteral("#7f8c8d");
constexpr int TitleFontPx = 22;
constexpr int NoteFontPx = 12;
constexpr int ButtonHeight = 28;
constexpr int MinButtonWidth = 80;
// Room around a caption: the style sheet's padding leaves the size hint too narrow.
constexpr int CaptionMargin = 24;
constexpr int AddressEditWidth = 220;
// A host name has at most 253 characters; more is a paste gone wrong.
constexpr int MaxAddressLength = 300;
constexpr int ProgressColumnWidth = 140;
constexpr int HostColumnWidth = 220;
constexpr int PortColumnWidth = 70;
constexpr int NameColumnWidth = 200;

// The progress column: a bar per row, painted, so that a list of thousands of printers holds
// no thousands of widgets.
class ProgressDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Paints a bar only when the row carries a percent of 0 or more; the -1 that addPrinter and
    // startRun store, or no value at all, falls back to the default painting of the empty item.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const QVariant value = index.data(PrintersPage::PercentRole);
        if (!value.isValid() || value.toInt() < 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionProgressBar bar;
        // Inset by 2 px on each side so that bars in adjacent rows do not touch.
        bar.rect = option.rect.adjusted(2, 2, -2, -2);
        bar.state = option.state | QStyle::State_Horizontal;
        bar.minimum = 0;
        bar.maximum = 100;
        bar.progress = value.toInt();
        // The caption is the number itself, e.g. a progress of 40 reads "40%".
        bar.text = QStringLiteral("%1%").arg(bar.progress);
        bar.textVisible = true;
        bar.textAlignment = Qt::AlignCenter;
        const QWidget *widget = option.widget;
        // With no widget in the option, the application's style draws the bar.
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ProgressBar, &bar, painter, widget);
    }
};

QString firmwareTargetText(const char *text)
{
    // The firmware page's own names of the targets, translated once for both pages.
    return QCoreApplication::translate("UpdateFirmware", text);
}

} // namespace

// Every child is parented to the page in the initialiser list, so Qt deletes them with it; the
// layouts built below only place them.
PrintersPage::PrintersPage(QWidget *parent)
    : QWidget(parent), m_runner(new FleetRunner(this)), m_table(new QTableWidget(this)),
      m_addressEdit(new QLineEdit(this)), m_addButton(new QPushButton(tr("Add"), this)),
      m_findButton(new QPushButton(tr("Find printers"), this)),
      m_hostsButton(new QPushButton(tr("Open hosts file..."), this)),
      m_clearButton(new QPushButton(tr("Clear list"), this)),
      m_applyButton(new QPushButton(tr("Apply settings file..."), this)),
      m_firmwareButton(new QPushButton(tr("Load firmware..."), this)),
      m_stopButton(new QPushButton(tr("Stop"), this)), m_targetCombo(new QComboBox(this)),
      m_includeUnique(new QCheckBox(tr("Include settings of one printer"), this)),
      m_parallelSpin(new QSpinBox(this)), m_message(new QLabel(this)), m_summary(new QLabel(this))
{
    auto *title = new QLabel(tr("Network printers"), this);
    title->setStyleSheet(StyleSheet::label(TitleFontPx, QStringLiteral("bold"), TextColour));

    const QString buttonStyle = StyleSheet::pushButton(
        QStringLiteral("#5c97bf"), QStringLiteral("#67809F"), QStringLiteral("#34495E"));
    // Each button is at least 80 px wide, or its caption's width plus 24 px when wider: a caption
    // 120 px wide gives 144 px.
    for (QPushButton *button : {m_addButton, m_findButton, m_hostsButton, m_clearButton,
                                m_applyButton, m_firmwareButton, m_stopButton}) {
        button->setStyleSheet(buttonStyle);
        button->setMinimumHeight(ButtonHeight);
        button->setMinimumWidth(
            qMax(MinButtonWidth,
                 button->fontMetrics().horizontalAdvance(button->text()) + CaptionMargin));
        button->setAutoDefault(false);
    }
    m_addressEdit->setPlaceholderText(tr("HOST or HOST:PORT"));
    m_addressEdit->setAccessibleName(tr("Printer address"));
    m_table->setAccessibleName(tr("Network printers"));
    m_addressEdit->setMinimumWidth(AddressEditWidth);
    m_addressEdit->setMaxLength(MaxAddressLength);

    // ColumnCount is the enum's last entry, so the table has exactly the five named columns.
    m_table->setColumnCount(ColumnCount);
    m_table->setHorizontalHeaderLabels(
        {tr("Host"), tr("Port"), tr("Name"), tr("Progress"), tr("Result")});
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Owned by the table; only the Progress column paints bars, and the other columns keep the
    // default delegate.
    m_table->setItemDelegateForColumn(ProgressColumn, new ProgressDelegate(m_table));
    m_table->setColumnWidth(HostColumn, HostColumnWidth);
    m_table->setColumnWidth(PortColumn, PortColumnWidth);
    m_table->setColumnWidth(NameColumn, NameColumnWidth);
    m_table->setColumnWidth(ProgressColumn, ProgressColumnWidth);
    m_table->horizontalHeader()->setStretchLastSection(true);

    // The item data ("printer", "wifi", "ethernet") is the target that onLoadFirmware passes on,
    // and loadFirmware looks it up again with findData to name the target in its question.
    m_targetCombo->addItem(firmwareTargetText("Printer firmware upgrade"),
                           QStringLiteral("printer"));
    m_targetCombo->addItem(firmwareTargetText("WIFI firmware upgrade"), QStringLiteral("wifi"));
    m_targetCombo->addItem(firmwareTargetText("Ether firmware upgrade"),
                           QStringLiteral("ethernet"));
    // A run works on at least one printer at once, and at most the runner's own limit.
    m_parallelSpin->setRange(1, FleetRunner::MaxParallel);
    m_parallelSpin->setValue(FleetRunner::DefaultParallel);
    m_parallelSpin->setToolTip(tr("How many printers at once"));
    m_parallelSpin->setAccessibleName(tr("How many printers at once"));
    // Stays disabled until setRunning(true); a click before any run has nothing to stop.
    m_stopButton->setEnabled(false);
    m_stopButton->setToolTip(tr("Starts no further printer; those at work finish."));
    // A configuration copied to many printers must not give them one address or move them to
    // one Wi-Fi network: these settings are left out unless asked for.
    m_includeUnique->setToolTip(tr("Also write the settings of one printer from the file: its "
                                   "address, host name, serial number and Wi-Fi network and "
                                   "passwords. Only for a file made for these very printers."));

    const QString note = StyleSheet::label(NoteFontPx, QStringLiteral("normal"), NoteColour);
    m_message->setStyleSheet(note);
    m_message->setWordWrap(true);
    m_summary->setStyleSheet(StyleSheet::label(NoteFontPx, QStringLiteral("bold"), TextColour));

    auto *sources = new QHBoxLayout;
    sources->addWidget(m_findButton);
    sources->addWidget(m_hostsButton);
    sources->addSpacing(12);
    sources->addWidget(m_addressEdit);
    sources->addWidget(m_addButton);
    sources->addStretch(1);
    sources->addWidget(m_clearButton);

    auto *actions = new QHBoxLayout;
    actions->addWidget(new QLabel(tr("At once:"), this));
    actions->addWidget(m_parallelSpin);
    actions->addSpacing(12);
    actions->addWidget(m_applyButton);
    actions->addSpacing(12);
    // Named on screen as for a screen reader, which gives a combo box only its current choice.
    auto *targetLabel = new QLabel(tr("Firmware:"), this);
    targetLabel->setBuddy(m_targetCombo);
    actions->addWidget(targetLabel);
    actions->addWidget(m_targetCombo);
    actions->addWidget(m_firmwareButton);
    actions->addStretch(1);
    actions->addWidget(m_stopButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(sources);
    layout->addWidget(m_message);
    layout->addWidget(m_table, 1);
    layout->addLayout(actions);
    // What an apply takes from the file, under the row that starts it.
    layout->addWidget(m_includeUnique);
    layout->addWidget(m_summary);

    connect(m_findButton, &QPushButton::clicked, this, &PrintersPage::findPrinters);
    connect(m_hostsButton, &QPushButton::clicked, this, &PrintersPage::onOpenHostsFile);
    connect(m_addButton, &QPushButton::clicked, this, &PrintersPage::onAdd);
    connect(m_addressEdit, &QLineEdit::returnPressed, this, &PrintersPage::onAdd);
    connect(m_clearButton, &QPushButton::clicked, this, &PrintersPage::clearList);
    connect(m_applyButton, &QPushButton::clicked, this, &PrintersPage::onApplySettings);
    connect(m_firmwareButton, &QPushButton::clicked, this, &PrintersPage::onLoadFirmware);
    connect(m_stopButton, &QPushButton::clicked, this, &PrintersPage::onStop);

    // Every runner signal carries the printer's index in the list given to start(); value(index,
    // -1) turns an unknown index into -1, which setResult ignores.
    connect(m_runner, &FleetRunner::printerStarted, this,
            [this](int index) { setResult(m_runRows.value(index, -1), tr("Running...")); });
    // Checked before item() here, since this handler dereferences the item itself rather than
    // going through setResult's range check.
    connect(m_runner, &FleetRunner::progressChanged, this, [this](int index, int percent) {
        const int row = m_runRows.value(index, -1);
        if (row >= 0)
            m_table->item(row, ProgressColumn)->setData(PercentRole, percent);
    });
    connect(m_runner, &FleetRunner::statusChanged, this, [this](int index, const QString &text) {
        setResult(m_runRows.value(index, -1), text);
    });
    // The outcome is not read here; the summary takes its counts from the runner.
    connect(m_runner, &FleetRunner::printerFinished, this,
            [this](int index, FleetRunner::Outcome, const QString &text, const QString &detail) {
                setResult(m_runRows.value(index, -1), text, detail);
                updateSummary();
            });
    // The summary is refreshed first, so its "(running)" suffix is gone once isRunning() reports
    // the run over.
    connect(m_runner, &FleetRunner::allFinished, this, [this] {
        updateSummary();
        setRunning(false);
    });
}

PrintersPage::~PrintersPage() = default;

// Linear scan: the host compares without regard to case and the port exactly, so "Printer.local"
// and "printer.local" on one port are one row, while one host on two ports gives two rows.
int PrintersPage::findRow(const QString &host, int port) const
{
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (m_table->item(row, HostColumn)->text().compare(host, Qt::CaseInsensitive) == 0 &&
            m_table->item(row, PortColumn)->data(Qt::DisplayRole).toInt() == port)
            return row;
    }
    return -1;
}

// A duplicate with a name fills only an empty Name cell and counts as added; otherwise the
// operator is told it is listed. The row count is capped at HostsFile::MaxHosts.
bool PrintersPage::addPrinter(const QString &host, int port, const QString &name)
{
    const int existing = findRow(host, port);
    if (existing >= 0) {
        QTableWidgetItem *nameItem = m_table->item(existing, NameColumn);
        if (!name.isEmpty() && nameItem->text().isEmpty()) {
            nameItem->setText(name);
            return true;
        }
        showMessage(tr("%1 is in the list already.")
                        .arg(FleetRunner::address(FleetRunner::Printer{host, port})));
        return false;
    }
    if (m_table->rowCount() >= HostsFile::MaxHosts) {
        showMessage(tr("The list holds %1 printers at most.").arg(HostsFile::MaxHosts));
        return false;
    }
    // Every column gets an item, because findRow, checkedRows, setResult and the progress handler
    // call item() and dereference the result without a null check.
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    auto *hostItem = new QTableWidgetItem(host);
    // Checkable and selectable but not editable; the check box is what checkedRows reads.
    hostItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    hostItem->setCheckState(Qt::Checked);
    m_table->setItem(row, HostColumn, hostItem);
    auto *portItem = new QTableWidgetItem;
    // Stored as an int so findRow and startRun read the port back with toInt().
    portItem->setData(Qt::DisplayRole, port);
    m_table->setItem(row, PortColumn, portItem);
    m_table->setItem(row, NameColumn, new QTableWidgetItem(name));
    auto *progressItem = new QTableWidgetItem;
    // -1 tells ProgressDelegate to draw no bar until a run reports progress.
    progressItem->setData(PercentRole, -1);
    m_table->setItem(row, ProgressColumn, progressItem);
    m_table->setItem(row, ResultColumn, new QTableWidgetItem);
    return true;
}

// The host must pass both the HOST[:PORT] split and the host-name rule; the message quotes at most
// the first 80 characters of the input, so a long paste does not flood the label.
bool PrintersPage::addAddress(const QString &text)
{
    QString host;
    int port = 0;
    // Only what the connection dialog takes as a printer's address; an IPv6 printer comes from
    // a hosts file.
    if (!HostsFile::parseHostPort(text, &host, &port) || !HostsFile::isValidHostName(host)) {
        showMessage(tr("Not a printer address: %1 (HOST or HOST:PORT)").arg(text.left(80)));
        return false;
    }
    if (!addPrinter(host, port))
        return false;
    // A successful add clears any earlier complaint from the message line.
    showMessage(QString());
    return true;
}

// A file that cannot be read adds nothing and shows the reader's reason.
bool PrintersPage::openHostsFile(const QString &path)
{
    QList<HostsFile::Host> hosts;
    QString error;
    if (!HostsFile::read(path, &hosts, &error)) {
        showMessage(error);
        return false;
    }
    int added = 0;
    for (const HostsFile::Host &host : hosts) {
        // Listed printers are skipped before addPrinter, which would otherwise post its "already
        // in the list" message for each.
        if (findRow(host.host, host.port) < 0 && addPrinter(host.host, host.port))
            ++added;
    }
    // Whatever was not added counts as known: a file of 10 hosts, 3 of them listed, gives "7
    // printer(s) added" and "3 already in the list".
    const int known = int(hosts.size()) - added;
    QString text = tr("%n printer(s) added from %1.", "", added).arg(QFileInfo(path).fileName());
    if (known > 0)
        text += QLatin1Char(' ') + tr("%n already in the list.", "", known);
    showMessage(text);
    return true;
}

// The field is cleared only on success, so a mistyped address stays in it for correcting.
void PrintersPage::onAdd()
{
    if (addAddress(m_addressEdit->text()))
        m_addressEdit->clear();
}

void PrintersPage::onOpenHostsFile()
{
    const QString path = chooseFile(tr("Open hosts file"), tr("Hosts files (*.txt *.hosts);;All "
                                                              "files (*)"));
    if (!path.isEmpty())
        openHostsFile(path);
}

// The discovery object is made on the first click and kept, so a later click restarts the same
// search without connecting its signals twice.
void PrintersPage::findPrinters()
{
    if (m_discovery == nullptr) {
        m_discovery = new PrinterDiscovery(this);
        connect(m_discovery, &PrinterDiscovery::printerFound, this,
                [this](const QString &name, const QString &, const QString &address, int port) {
                    // A printer found twice (a second interface) fills in, never warns.
                    if (findRow(address, port) < 0 || !name.isEmpty())
                        addPrinter(address, port, name);
                    updateDiscoveryStatus();
                });
        connect(m_discovery, &PrinterDiscovery::stateChanged, this,
                &PrintersPage::updateDiscoveryStatus);
        connect(m_discovery, &PrinterDiscovery::settled, this,
                &PrintersPage::updateDiscoveryStatus);
    }
    m_discovery->start();
    updateDiscoveryStatus();
}

// Reports on the discovery object's own list of printers, not on the table's rows, which may also
// hold printers added by hand.
void PrintersPage::updateDiscoveryStatus()
{
    if (m_discovery == nullptr)
        return;
    // Unavailable is a line of the page, never a message box: a desktop without an mDNS daemon
    // is an ordinary desktop, and addresses can always be added by hand.
    switch (m_discovery->state()) {
    case PrinterDiscovery::Unavailable:
        showMessage(tr("Printer discovery is unavailable (%1). Add printers by address or from a "
                       "hosts file.")
                        .arg(m_discovery->unavailableReason()));
        break;
    // A stopped search leaves the last line as it was, e.g. the count found before the page was
    // hidden.
    case PrinterDiscovery::Stopped:
        break;
    default: {
        const int found = int(m_discovery->printers().size());
        showMessage(found > 0 ? tr("%n printer(s) found on the network.", "", found)
                              : tr("Searching the network for printers..."));
        break;
    }
    }
}

void PrintersPage::hideEvent(QHideEvent *event)
{
    // The search runs while the page is shown; the rows it found stay.
    if (m_discovery && m_discovery->isActive())
        m_discovery->stop();
    QWidget::hideEvent(event);
}

// Refused while a run is active: the runner's later signals would name rows through m_runRows, and
// the progress handler dereferences the item of such a row.
void PrintersPage::clearList()
{
    if (m_runner->isRunning())
        return;
    m_table->setRowCount(0);
    m_runRows.clear();
    m_summary->clear();
}

// Rows come back in ascending order, which becomes the order of the runner's printers and of
// m_runRows.
QList<int> PrintersPage::checkedRows() const
{
    QList<int> rows;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (m_table->item(row, HostColumn)->checkState() == Qt::Checked)
            rows.append(row);
    }
    return rows;
}

void PrintersPage::onApplySettings()
{
    const QString path = chooseFile(tr("Apply settings file"), QStringLiteral("cfg(*.cfg)"));
    if (!path.isEmpty())
        applySettingsFile(path);
}

void PrintersPage::onLoadFirmware()
{
    const QString path =
        chooseFile(tr("Load firmware"),
                   QStringLiteral("Firmware(*.mot *.ds *.bin *.sim);;") + tr("All files (*)"));
    if (!path.isEmpty())
        loadFirmware(path, m_targetCombo->currentData().toString());
}

// The parsed values are not used further; the runner gets the file's path.
bool PrintersPage::applySettingsFile(const QString &path)
{
    // A file every printer would refuse is refused once, before any printer is contacted.
    QJsonObject values;
    QString error;
    if (!SettingsFile::read(path, values, &error)) {
        showMessage(QCoreApplication::translate("QObject", "Import error！") +
                    QStringLiteral(": ") + error);
        return false;
    }
    // A count of 0 never reaches the question: startRun asks the operator to check printers first.
    const int count = int(checkedRows().size());
    return startRun(FleetRunner::ApplySettings, path, QString(),
                    tr("Write the settings of %1 to %n printer(s)?", "", count)
                        .arg(QFileInfo(path).fileName()));
}

// The image is read only to refuse an unreadable file early; the runner is given the path and the
// target.
bool PrintersPage::loadFirmware(const QString &path, const QString &target)
{
    QByteArray image;
    QString error;
    if (!FirmwareImage::read(path, image, &error)) {
        showMessage(QCoreApplication::translate("MainWindow", "Firmware cannot be read!") +
                    QStringLiteral(": ") + error);
        return false;
    }
    const int count = int(checkedRows().size());
    // findData gives -1 for a target not in the combo box; qMax makes it 0, so the question then
    // shows the first entry's caption.
    const int targetIndex = qMax(0, m_targetCombo->findData(target));
    return startRun(
        FleetRunner::LoadFirmware, path, target,
        tr("Load the firmware %1 into %n printer(s)?", "", count).arg(QFileInfo(path).fileName()) +
            QLatin1Char('\n') + m_targetCombo->itemText(targetIndex));
}

// Nothing in the table changes before the operator confirms, so a cancelled question keeps the
// previous run's results on screen.
bool PrintersPage::startRun(FleetRunner::Command command, const QString &file,
                            const QString &target, const QString &question)
{
    if (m_runner->isRunning())
        return false;
    const QList<int> rows = checkedRows();
    if (rows.isEmpty()) {
        showMessage(tr("Check the printers to work on first."));
        return false;
    }
    if (m_runner->program().isEmpty()) {
        showMessage(tr("rureruvud-cli was not found beside this program."));
        return false;
    }
    if (!confirm(question))
        return false;
    QList<FleetRunner::Printer> printers;
    // Every row is cleared, checked or not, so no result of an earlier run stays next to the new
    // one.
    for (int row = 0; row < m_table->rowCount(); ++row) {
        m_table->item(row, ProgressColumn)->setData(PercentRole, -1);
        setResult(row, QString());
    }
    for (int row : rows) {
        printers.append(
            FleetRunner::Printer{m_table->item(row, HostColumn)->text(),
                                 m_table->item(row, PortColumn)->data(Qt::DisplayRole).toInt()});
        setResult(row, tr("Waiting"));
    }
    // Runner index i is table row rows[i]: with rows 0, 3 and 4 checked, the runner's printer 1
    // reports to row 3.
    m_runRows = rows;
    m_runner->setParallel(m_parallelSpin->value());
    // Only an apply can write the settings of one printer; a firmware load always passes false.
    m_runner->setIncludeUnique(command == FleetRunner::ApplySettings &&
                               m_includeUnique->isChecked());
    showMessage(QString());
    // The controls are locked before start(); if start() refuses the run they are unlocked again
    // and false is returned.
    setRunning(true);
    if (!m_runner->start(command, file, target, printers)) {
        setRunning(false);
        return false;
    }
    updateSummary();
    return true;
}

// Stop is disabled at once so it cannot be pressed twice; the other controls stay locked until
// allFinished calls setRunning(false).
void PrintersPage::onStop()
{
    m_runner->stop();
    m_stopButton->setEnabled(false);
}

// Stop is the only control enabled during a run, and the only one disabled outside it.
void PrintersPage::setRunning(bool running)
{
    for (QWidget *widget : std::initializer_list<QWidget *>{
             m_applyButton, m_firmwareButton, m_clearButton, m_hostsButton, m_findButton,
             m_addButton, m_addressEdit, m_parallelSpin, m_targetCombo, m_includeUnique})
        widget->setEnabled(!running);
    m_stopButton->setEnabled(running);
}

// Rows out of range, including the -1 from an unknown runner index, are ignored.
void PrintersPage::setResult(int row, const QString &text, const QString &detail)
{
    if (row < 0 || row >= m_table->rowCount())
        return;
    QTableWidgetItem *item = m_table->item(row, ResultColumn);
    item->setText(text);
    // The child's own words (an address, the system's reason) where the line has no room.
    item->setToolTip(detail.isEmpty() || detail == text ? text : text + QLatin1Char('\n') + detail);
}

// For 5 printers, 2 done, 1 failed and none unstarted while running, the line reads "2 of 5
// printer(s) done, 1 failed (running)"; the plural follows the total.
void PrintersPage::updateSummary()
{
    const int total = m_runner->count();
    const int failed = m_runner->failed();
    const int done = m_runner->succeeded();
    QString text = tr("%1 of %n printer(s) done, %2 failed", "", total).arg(done).arg(failed);
    if (m_runner->notStarted() > 0)
        text += QStringLiteral(", ") + tr("%n not started", "", m_runner->notStarted());
    if (m_runner->isRunning())
        text += QStringLiteral(" ") + tr("(running)");
    m_summary->setText(text);
}

void PrintersPage::showMessage(const QString &text)
{
    m_message->setText(text);
}

// A chooser set by setFileChooser replaces the dialog entirely; otherwise the dialog opens in the
// user's Documents folder.
QString PrintersPage::chooseFile(const QString &title, const QString &filter)
{
    if (m_fileChooser)
        return m_fileChooser(title, filter);
    return QFileDialog::getOpenFileName(
        this, title, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), filter);
}

// Without a confirmer, the question is shown as a modal TipWidget, and only its Confirm button
// counts as yes.
bool PrintersPage::confirm(const QString &question)
{
    if (m_confirmer)
        return m_confirmer(question);
    return TipWidget::ask(this, question);
}
