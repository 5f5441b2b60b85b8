/*
 * Builds the about page as a tab widget. The about tab shows the logo, the store's texts, the
 * program version and the language choice. The help tab is fixed HTML. A table of questions and
 * answers is added unless the store's mode equals ModeWithoutFaq. Texts are read once, at
 * construction. The language combo also writes to the store, so the page keeps a pointer to it and
 * creates its own when none is passed.
 */
#include "aboutpanlewidget.h"

#include "componentresources.h"
#include "configfile.h"
#include "rureruvudversion.h"
#include "stylesheet.h"
#include "uilanguage.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The about texts of the config.ini the program ships, for the translations to carry.
constexpr const char *ShippedTextsContext = "AboutUs";
// No code reads this array; the QT_TRANSLATE_NOOP entries only mark these strings for the
// translation tools. Their context must match ShippedTextsContext, or the translate() call in
// buildAboutTab() will not find them.
[[maybe_unused]] constexpr const char *ShippedTexts[] = {
    QT_TRANSLATE_NOOP("AboutUs", "Configuration tool for label and receipt printers"),
    QT_TRANSLATE_NOOP("AboutUs", "Copyright (C) 2026 The Rureruvud authors"),
};

const QString TextColour = QStringLiteral("#34495E");
// One height in pixels per FAQ row, in the order of the questions in buildFaqTab(); that loop
// indexes this array by row, so it needs an entry for each question.
const int FaqRowHeights[] = {130, 100, 80, 100, 100};
constexpr int LogoSide = 96;

// Only web addresses become links; anything else in the store is shown as plain text.
QString blogHtml(const QString &blog)
{
    // StrictMode rejects loosely formed input instead of repairing it, and the scheme test then
    // keeps only http and https, so a file: or mailto: value stays plain text.
    const QUrl url(blog.trimmed(), QUrl::StrictMode);
    const QString escaped = blog.toHtmlEscaped();
    // The href gets the fully encoded URL and the visible text gets the escaped original, so
    // quotes or angle brackets in the stored value cannot break the markup.
    if (url.isValid() &&
        (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")))
        return QStringLiteral("<a href=\"%1\">%2</a>")
            .arg(url.toString(QUrl::FullyEncoded), escaped);
    // Escaped because the blog label renders rich text.
    return escaped;
}
} // namespace

AboutPanleWidget::AboutPanleWidget(ConfigFile *config, QWidget *parent) : QWidget(parent)
{
    initComponentResources();
    setObjectName(QStringLiteral("AboutPanleWidget"));
    // Without WA_StyledBackground a plain QWidget subclass ignores the style sheet's background
    // colour.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#AboutPanleWidget{background-color: #ffffff;}"));

    // The page keeps the store: the language choice writes to it.
    if (!config)
        config = new ConfigFile(this);
    // A store created above has the page as parent, so it is deleted with the page.
    m_config = config;

    m_tabs = new QTabWidget(this);
    m_tabs->addTab(buildAboutTab(config), tr("About Us"));
    // The same flag adds the FAQ tab and the help text's paragraph that points to it, so the two
    // never disagree.
    const bool withFaq = config->getIntValue(QStringLiteral("Mode/mode")) != ModeWithoutFaq;
    m_tabs->addTab(buildHelpTab(withFaq), tr("Help"));
    if (withFaq)
        m_tabs->addTab(buildFaqTab(), tr("Frequently Asked Questions "));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->addWidget(m_tabs);
}

QWidget *AboutPanleWidget::buildAboutTab(ConfigFile *config)
{
    auto *page = new QWidget;
    auto *logo = new QLabel(page);
    // A missing resource gives a null pixmap and leaves the logo label empty.
    logo->setPixmap(QIcon(QStringLiteral(":/images/rureruvud.png")).pixmap(LogoSide, LogoSide));
    logo->setAlignment(Qt::AlignCenter);

    // The store answers " " for a missing key: such lines are left out. The texts shipped in
    // config.ini are translated like the rest of the window; an integrator's own texts are not
    // in the translations and are shown as they stand.
    auto text = [config](const char *key) {
        // Trimming turns the store's " " for a missing key into an empty string, which skips
        // translation and later hides the label.
        const QString stored = config->getValue(QString::fromLatin1(key)).trimmed();
        // translate() returns the text unchanged when it has no translation, which is how texts
        // outside the translations pass through as they stand.
        return stored.isEmpty()
                   ? stored
                   : QCoreApplication::translate(ShippedTextsContext, stored.toUtf8().constData());
    };
    auto *title = new QLabel(text("AboutUs/title"), page);
    title->setStyleSheet(StyleSheet::label(26, QStringLiteral("bold"), TextColour));
    auto *name = new QLabel(text("AboutUs/name"), page);
    name->setStyleSheet(StyleSheet::label(16, QStringLiteral("normal"), TextColour));
    // The program's own version, whatever the store says: it is what a support request needs.
    auto *version = new QLabel(tr("Version %1").arg(QString::fromLatin1(Rureruvud::Version)), page);
    version->setObjectName(QStringLiteral("version"));
    version->setStyleSheet(StyleSheet::label(13, QStringLiteral("normal"), TextColour));
    auto *copyright = new QLabel(text("AboutUs/copyright"), page);
    copyright->setStyleSheet(StyleSheet::label(13, QStringLiteral("normal"), "#7f8c8d"));
    // blogHtml() escapes anything that is not an http or https address, so this label can safely
    // render rich text.
    auto *blog = new QLabel(blogHtml(text("AboutUs/blog")), page);
    blog->setTextFormat(Qt::RichText);
    blog->setOpenExternalLinks(true);
    blog->setStyleSheet(StyleSheet::label(13, QStringLiteral("normal"), TextColour));

    auto *layout = new QVBoxLayout(page);
    layout->addStretch(1);
    layout->addWidget(logo);
    // The same settings apply to all five text labels; an empty text hides its label, so no blank
    // line takes up room in the layout.
    for (QLabel *label : {title, name, version, copyright, blog}) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setTextInteractionFlags(label->textInteractionFlags() | Qt::TextSelectableByMouse);
        label->setVisible(!label->text().isEmpty());
        layout->addWidget(label);
    }
    layout->addSpacing(24);
    layout->addWidget(buildLanguageChoice(page), 0, Qt::AlignHCenter);
    // With a stretch of 1 above and 2 below, the block sits one third of the free space from the
    // top.
    layout->addStretch(2);
    return page;
}

QWidget *AboutPanleWidget::buildLanguageChoice(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *label = new QLabel(tr("Language"), box);
    label->setStyleSheet(StyleSheet::label(13, QStringLiteral("normal"), TextColour));
    m_languageCombo = new QComboBox(box);
    // A language's own name is the one its readers look for, whatever the language shown now.
    m_languageCombo->addItem(tr("System"), QString::fromLatin1(UiLanguage::System));
    m_languageCombo->addItem(QStringLiteral("English"), QString::fromLatin1(UiLanguage::English));
    m_languageCombo->addItem(QStringLiteral("中文"), QString::fromLatin1(UiLanguage::Chinese));
    const QString stored =
        UiLanguage::choiceFrom(m_config->getValue(QString::fromLatin1(UiLanguage::ConfigKey)));
    // findData() gives -1 for a stored value that matches no item, and qMax turns that into index
    // 0, the System item.
    m_languageCombo->setCurrentIndex(qMax(0, m_languageCombo->findData(stored)));
    // Every page builds its texts once, so a new language needs a new start of the program.
    auto *note = new QLabel(tr("The new language is shown after the program is restarted."), box);
    note->setStyleSheet(StyleSheet::label(12, QStringLiteral("normal"), "#7f8c8d"));
    note->setVisible(false);
    // Connected only after the initial index is set, so building the page neither writes the store
    // nor shows the note; only a user's change does.
    connect(m_languageCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this, note](int index) {
                // Stores the item's data and not its shown name, so the stored value is the same
                // in every interface language.
                m_config->setValue(QString::fromLatin1(UiLanguage::ConfigGroup),
                                   QString::fromLatin1(UiLanguage::ConfigName),
                                   m_languageCombo->itemData(index).toString());
                // Once shown, the note stays visible, even if the first choice is picked again.
                note->setVisible(true);
            });

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(label);
    row->addWidget(m_languageCombo);
    row->addStretch(1);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(row);
    layout->addWidget(note, 0, Qt::AlignHCenter);
    return box;
}

QWidget *AboutPanleWidget::buildHelpTab(bool withFaq)
{
    // Created without a parent; addTab() in the constructor reparents it into the tab widget.
    m_help = new QTextBrowser;
    m_help->document()->setDocumentMargin(12);
    // With external links off, a clicked link is not handed to the system browser.
    m_help->setOpenExternalLinks(false);
    m_help->setStyleSheet(
        QStringLiteral("QTextBrowser{border: none; font-size: 13px; color: %1;}").arg(TextColour));
    // Each block goes through tr() as one whole string, so a translation can rework the HTML along
    // with the words.
    QString html =
        tr("<h2>Using Rureruvud</h2>"
           "<h3>1. Choose the port</h3>"
           "<p>Press <b>Connection Config</b> on the home page and choose how the printer is "
           "attached: USB, Serial Port, LPT, Wifi, Bluetooth or Network. Fill in the port's "
           "settings and press <b>Confirm</b>. The choice is kept for the next start.</p>"
           "<h3>2. Connect</h3>"
           "<p>Press <b>Connect</b>. When several USB printers are attached, choose one in the "
           "<b>Device Select</b> list. The printer's information appears on the left. After "
           "<b>Disconnect</b>, <b>Connect</b> is available again after a few seconds.</p>"
           "<h3>3. Printer settings</h3>"
           "<p><b>Setting</b> reads the printer's settings and shows them page by page. Changed "
           "values are marked; <b>Save</b> writes them to the printer. Settings can also be "
           "exported to and imported from a settings file (.cfg), and restored to the printer's "
           "defaults.</p>"
           "<h3>4. Firmware</h3>"
           "<p><b>Upgrade</b> opens the firmware page: choose the target and the image file, then "
           "press <b>Start</b>. Keep the printer powered and the cable connected until the "
           "progress reaches its end; the printer restarts afterwards.</p>");
    // The frequently asked questions are only pointed to where the page offers them.
    if (withFaq)
        html += tr("<h3>5. When something goes wrong</h3>"
                   "<p>The tab <i>Frequently Asked Questions</i> lists the usual causes of "
                   "connection errors and what to do about them.</p>");
    m_help->setHtml(html);
    return m_help;
}

QWidget *AboutPanleWidget::buildFaqTab()
{
    auto *page = new QWidget;
    auto *caption = new QLabel(tr("Frequently Asked Questions "), page);
    caption->setStyleSheet(StyleSheet::label(18, QStringLiteral("bold"), TextColour));

    const QStringList questions = {
        tr("communicate Error: Open Port Error"),
        tr("communicate Error:Read Port Error(LPT)"),
        tr("communicate Error:Read(USB)"),
        tr("communicate Error:Read(Serial Port)"),
        tr("Check whether the interface cable is intact."),
    };
    const QStringList solutions = {
        tr("1. Turn on the power of the printer.\n2. Check whether the corresponding interface "
           "is correctly connected.\n3. Check whether the interface setting in Connection "
           "Config.\n4. The corresponding interface may be used by any printer driver in "
           "current operation system.\n5. Protocol setting in Menu should be set to Ready/Busy. "
           "For VODEZ_O21: Hold OFFLINE and USER2 keys at the same time to power on until the "
           "printer beeps once, then to connect the printer with configurattion tool."),
        tr("1. Parallel Port Mode of BIOS must be set to ECP or ECP+EPP.\n2. At present, it "
           "doesn't support PCI IEEE 1284 expansion card.\n3. At present, it doesn't support "
           "USB to parallel cable.\n4. The connect port in the connection setup must be "
           "LPT.\n5. The printer should be online."),
        tr("1. USB Device Legacy Support of BIOS must be set to Disable.\n2. Interface setting "
           "in Menu must be set to USB or auto."),
        tr("The serial port configuration of the printer is not same as configuration "
           "tool.（For serial port configuration of the configuration tool, the default values "
           "of Data Length, Parity, Stop bit and Protocol are respectively 8, none, 1 and "
           "Ready/Busy). And the Baud Rate of the menu must be set to match the option page "
           "ones. "),
        tr("1. Check whether the interface cable is intact.\n2. Check whether the interface "
           "cable is securely connected to both the printer and the computer.\n3. The hardware "
           "of the computer are incompatible, or other incompatibility exists. (Contact the "
           "dealer.)\n4. Click 'Connect'.\n5. When you turn on the printer, wait until the "
           "printer enters standby"),
    };

    // The row count follows the question list; solutions and FaqRowHeights are read by the same
    // row index, so all three lists must keep the same order and length.
    m_faqTable = new QTableWidget(questions.size(), 2, page);
    m_faqTable->setHorizontalHeaderLabels({tr("Questions"), tr("Solution")});
    m_faqTable->verticalHeader()->hide();
    m_faqTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_faqTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_faqTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_faqTable->setFocusPolicy(Qt::NoFocus);
    // With no horizontal scroll bar, the fixed column widths decide where the text wraps.
    m_faqTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_faqTable->setWordWrap(true);
    // A pixel size keeps the answers inside their fixed row heights whatever the platform's
    // default font.
    m_faqTable->setStyleSheet(QStringLiteral("QTableWidget, QHeaderView{font-size: 12px;}"
                                             "QTableWidget::item{padding: 4px;}"));
    m_faqTable->horizontalHeader()->setFixedHeight(HeaderHeight);
    m_faqTable->setColumnWidth(0, QuestionsWidth);
    m_faqTable->setColumnWidth(1, SolutionWidth);
    for (int row = 0; row < questions.size(); ++row) {
        auto *question = new QTableWidgetItem(questions.at(row));
        // Both cells are centred vertically, so a short question lines up with the middle of its
        // longer answer.
        question->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        auto *solution = new QTableWidgetItem(solutions.at(row));
        solution->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_faqTable->setItem(row, 0, question);
        m_faqTable->setItem(row, 1, solution);
        // Rows get fixed heights from FaqRowHeights instead of fitting their contents, so a longer
        // answer needs a larger entry there.
        m_faqTable->setRowHeight(row, FaqRowHeights[row]);
    }

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(caption, 0, Qt::AlignHCenter);
    layout->addWidget(m_faqTable);
    return page;
}
