/*
 * Shows the settings kept with one journal version, read-only, in a dialog, and lets them be
 * exported. The constructor lays out the caption, a message label, a section list beside a page
 * stack and the buttons, then build loads the kept values reply and menu template into the
 * engine's model and turns the engine's pages into stack pages. A failed build shows its reason in
 * the message label and leaves Export disabled. onExport asks m_chooseFile for a path, writes the
 * engine's current options through SettingsFile::write and reports through m_notify, either of
 * which may be unset.
 */
#include "versionform.h"

#include "adminsettingsoption.h"
#include "historymodel.h"
#include "settingsfile.h"
#include "tipwidget.h"
#include "widgetengine.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

VersionForm::VersionForm(const Journal::Version &version, QWidget *parent)
    : QDialog(parent), m_engine(std::make_unique<WidgetEngine>())
{
    const Journal::Entry &entry = version.entry;
    // A printer is named by model and serial number, or by model and address when no serial was
    // kept; the name is trimmed where used so an empty part leaves no stray space.
    const QString printer =
        entry.printer.serialNumber.isEmpty()
            ? entry.printer.model + QLatin1Char(' ') + entry.printer.address
            : entry.printer.model + QLatin1Char(' ') + entry.printer.serialNumber;
    const QString when = entry.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    setWindowTitle(tr("Version of %1, %2").arg(printer.trimmed(), when));
    setMinimumSize(MinimumWidth, MinimumHeight);

    auto *layout = new QVBoxLayout(this);
    auto *about = new QLabel(tr("%1 before the %2 of %3 (%4). These settings cannot be "
                                "changed here; export them to keep or import them elsewhere.")
                                 .arg(printer.trimmed(),
                                      HistoryModel::operationText(entry.operation).toLower(), when,
                                      entry.user),
                             this);
    about->setWordWrap(true);
    layout->addWidget(about);
    m_message = new QLabel(this);
    m_message->setWordWrap(true);
    m_message->hide();
    layout->addWidget(m_message);

    auto *body = new QHBoxLayout;
    m_sections = new QListWidget(this);
    m_sections->setFixedWidth(SectionListWidth);
    m_sections->setAccessibleName(tr("Sections"));
    m_stack = new QStackedWidget(this);
    body->addWidget(m_sections);
    body->addWidget(m_stack, 1);
    layout->addLayout(body, 1);
    // build adds one list item and one stack page per engine page in the same order, so row i of
    // the list shows page i.
    connect(m_sections, &QListWidget::currentRowChanged, m_stack, &QStackedWidget::setCurrentIndex);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_export = new QPushButton(tr("Export..."), this);
    m_export->setAccessibleName(tr("Export the version as a settings file"));
    auto *close = new QPushButton(tr("Close"), this);
    buttons->addWidget(m_export);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(m_export, &QPushButton::clicked, this, &VersionForm::onExport);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // m_hasForm also gates exportValues, so a version without a form never exports.
    m_hasForm = build(version);
    m_export->setEnabled(m_hasForm);
}

VersionForm::~VersionForm()
{
    // The pages are the stack's: they go with it, before the engine that made them.
    delete m_stack;
    m_stack = nullptr;
}

bool VersionForm::build(const Journal::Version &version)
{
    const auto fail = [this](const QString &why) {
        m_message->setText(why);
        m_message->show();
        return false;
    };
    // Each check returns false through fail, which shows the reason instead of any page.
    if (!version.entry.hasValues)
        return fail(tr("This entry holds no settings (a firmware update)."));
    if (version.values.templateText.isEmpty())
        return fail(tr("The printer's menu was not kept with this version: there is no form to "
                       "show. Compare it with another version instead."));
    FormModel &model = m_engine->model();
    if (!model.load(version.values.valuesReply, version.values.templateText))
        return fail(tr("The version's settings cannot be read: the journal is damaged."));
    // generateOptions fills pageWidgetList and pageTitleList by the same index; value(i) gives an
    // empty title if a page has none.
    m_engine->generateOptions();
    if (m_engine->pageWidgetList.isEmpty())
        return fail(tr("The printer's menu kept with this version holds no settings pages."));
    for (int i = 0; i < m_engine->pageWidgetList.size(); ++i) {
        AdminSettingsOption *page = m_engine->pageWidgetList.at(i);
        // Read-only: every control shows its value and takes no edit; the captions and
        // defaults stay as they are.
        const QList<QWidget *> controls = page->findChildren<QWidget *>();
        // findChildren reaches every descendant, not only direct children; labels stay enabled so
        // captions are not drawn greyed.
        for (QWidget *control : controls) {
            if (qobject_cast<QLabel *>(control) == nullptr)
                control->setEnabled(false);
        }
        auto *scroll = new QScrollArea(m_stack);
        scroll->setWidgetResizable(true);
        // setWidget makes the scroll area, and so the stack, own the page, which is why the
        // destructor deletes the stack first.
        scroll->setWidget(page);
        m_stack->addWidget(scroll);
        m_sections->addItem(m_engine->pageTitleList.value(i));
    }
    // Selecting row 0 emits currentRowChanged, which brings the stack to the first page.
    m_sections->setCurrentRow(0);
    return true;
}

QJsonObject VersionForm::exportValues() const
{
    QJsonObject values;
    if (m_hasForm)
        m_engine->getCurrentOptions(values, true);
    return values;
}

bool VersionForm::exportTo(const QString &path, QString *error) const
{
    const QJsonObject values = exportValues();
    // An empty object means no form was built; error must point to a string, and no file is
    // written.
    if (values.isEmpty()) {
        *error = tr("The version holds no settings.");
        return false;
    }
    return SettingsFile::write(path, values, error);
}

void VersionForm::onExport()
{
    // No chooser or a cancelled choice gives an empty name: nothing is written and nothing
    // reported.
    const QString name = m_chooseFile ? m_chooseFile() : QString();
    if (name.isEmpty())
        return;
    QString error;
    const bool ok = exportTo(name, &error);
    // The export has already run; without m_notify its outcome is simply not shown.
    if (!m_notify)
        return;
    if (ok)
        m_notify(TipKind::Success,
                 QCoreApplication::translate("SettingsFlow", "Export Successfully") +
                     QLatin1Char('\n') + QDir::toNativeSeparators(name));
    else
        m_notify(TipKind::Error, QCoreApplication::translate("SettingsFlow", "Export fail") +
                                     QLatin1Char('\n') + error);
}
