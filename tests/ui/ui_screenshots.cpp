// Takes pictures of the window at work against the simulated printer, for looking at the
// layout: ui_screenshots OUTDIR [LANGUAGE]. Runs on any platform plugin (offscreen or Xvfb).
// LANGUAGE ("en" or "zh_CN") shows the interface in that translation; without it, untranslated.

#include "adminsettingswidget.h"
#include "adoptioncombobox.h"
#include "adoptionedit.h"
#include "connectconfig.h"
#include "connectpanel.h"
#include "datadispatcher.h"
#include "firmwareflow.h"
#include "historyflow.h"
#include "historypage.h"
#include "importplan.h"
#include "importpreview.h"
#include "journal.h"
#include "mainwindow.h"
#include "modalanswerer.h"
#include "printerinfo.h"
#include "printerspage.h"
#include "settingsflow.h"
#include "simtcpserver.h"
#include "simulatedprinter.h"
#include "tipwidget.h"
#include "uilanguage.h"
#include "updatefirmware.h"
#include "versionform.h"
#include "waittingdlg.h"
#include "widgetengine.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QProgressDialog>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QtMath>

namespace {

QString g_out;

void settle(int ms = 400)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// With RRV_SHOT_FRAME set on a real X server, a top-level window is taken from the screen with
// the window manager's frame around it (what the operator sees); otherwise the widget paints
// itself (any platform, no frame).
bool fromScreen(const QWidget *widget)
{
    return widget->isWindow() && qEnvironmentVariableIsSet("RRV_SHOT_FRAME") &&
           QGuiApplication::platformName() == QLatin1String("xcb");
}

QPixmap picture(QWidget *widget)
{
    if (fromScreen(widget)) {
        const QRect frame = widget->frameGeometry();
        if (QScreen *screen = widget->screen())
            return screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    }
    return widget->grab();
}

// Until the window's session has ended what it was asked to do (at most a minute).
void idle(const MainWindow &window)
{
    constexpr int MaxWaitMs = 60000;
    constexpr int StepMs = 50;
    for (int waited = 0; window.isOperationRunning() && waited < MaxWaitMs; waited += StepMs)
        settle(StepMs);
}

// Texts that do not fit where they are shown, found at each picture: "picture: widget: text".
QStringList g_cut;

// The room a text needs in one line per line break, for plain and rich text alike.
int widestLine(const QFont &font, const QString &text, Qt::TextFormat format)
{
    const bool rich =
        format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    QString plain = text;
    if (rich) {
        QTextDocument doc;
        doc.setDefaultFont(font);
        doc.setHtml(text);
        doc.setDocumentMargin(0);
        return qCeil(doc.idealWidth());
    }
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString &line : plain.split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    return widest;
}

// Each visible label and button under `root` whose text needs more room than it has: a label
// that does not wrap needs its widest line; one that wraps needs its height at its width; a
// button its text and icon. One pixel of rounding is allowed.
void findCutTexts(QWidget *root, const QString &picture)
{
    constexpr int Slack = 1;
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *w : widgets) {
        if (!w->isVisibleTo(root) || w->width() <= 0)
            continue;
        // A page wider than the area it scrolls in hides its right-hand columns behind a
        // scroll bar: cut for the operator as much as a label too narrow for its text.
        if (auto *area = qobject_cast<QScrollArea *>(w)) {
            const QScrollBar *bar = area->horizontalScrollBar();
            if (area->widget() != nullptr && bar->isVisibleTo(root) && bar->maximum() > 0)
                g_cut.append(QStringLiteral("%1: %2 is %3 px wider than its scroll area")
                                 .arg(picture, QString::fromLatin1(
                                                   area->widget()->metaObject()->className()))
                                 .arg(bar->maximum()));
            continue;
        }
        QString need;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (label->text().trimmed().isEmpty() ||
                label->pixmap(Qt::ReturnByValue).isNull() == false)
                continue;
            const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                              -label->margin(), -label->margin());
            if (label->wordWrap()) {
                const int height = label->heightForWidth(label->width());
                if (height > label->height() + Slack)
                    need = QStringLiteral("needs %1 px of height, has %2")
                               .arg(height)
                               .arg(label->height());
            } else {
                const int width = widestLine(label->font(), label->text(), label->textFormat()) +
                                  qMax(0, label->indent());
                if (width > room.width() + Slack)
                    need = QStringLiteral("needs %1 px, has %2").arg(width).arg(room.width());
            }
            if (!need.isEmpty())
                g_cut.append(QStringLiteral("%1: %2 \"%3\" %4")
                                 .arg(picture, QString::fromLatin1(w->metaObject()->className()),
                                      label->text().left(60), need));
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            QString text = button->text();
            text.remove(QLatin1Char('&'));
            if (text.trimmed().isEmpty())
                continue;
            int width = button->fontMetrics().horizontalAdvance(text);
            const auto *tool = qobject_cast<QToolButton *>(button);
            const Qt::ToolButtonStyle style =
                tool != nullptr ? tool->toolButtonStyle() : Qt::ToolButtonTextBesideIcon;
            if (style == Qt::ToolButtonIconOnly)
                continue;
            if (!button->icon().isNull() && style == Qt::ToolButtonTextUnderIcon)
                width = qMax(width, button->iconSize().width());
            else if (!button->icon().isNull() && style != Qt::ToolButtonTextOnly)
                width += button->iconSize().width() + 4;
            if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button))
                width = button->sizeHint().width();
            if (width > button->contentsRect().width() + Slack)
                g_cut.append(QStringLiteral("%1: %2 \"%3\" needs %4 px, has %5")
                                 .arg(picture, QString::fromLatin1(w->metaObject()->className()),
                                      text.left(60))
                                 .arg(width)
                                 .arg(button->contentsRect().width()));
        }
    }
}

void save(QWidget *widget, const QString &name)
{
    const QString path = g_out + QLatin1Char('/') + name + QStringLiteral(".png");
    picture(widget).save(path);
    findCutTexts(widget, name);
    QTextStream(stdout) << path << Qt::endl;
}

void showSection(MainWindow &window, int row)
{
    window.settingsPages()->sectionList()->setCurrentRow(row);
    settle(200);
}

int sectionRow(MainWindow &window, const QString &title)
{
    return window.engine()->pageTitleList.indexOf(title);
}

} // namespace

int main(int argc, char *argv[])
{
    // The history journal of this run only: the user's own is neither read nor written.
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    QApplication app(argc, argv);
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screens");
    QDir().mkpath(g_out);
    QTranslator translator;
    QTranslator qtBase;
    if (argc > 2) {
        const QString language = QString::fromLocal8Bit(argv[2]);
        if (!UiLanguage::loadEmbedded(translator, language))
            return 2;
        UiLanguage::loadQtBase(qtBase, language);
        QCoreApplication::installTranslator(&qtBase);
        QCoreApplication::installTranslator(&translator);
    }

    auto printer = std::make_shared<SimulatedPrinter>();
    SimTcpServer server(printer);
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 1;

    ScaledPacer pacer(0.2);
    ModalAnswerer pilot;
    MainWindow window;
    PortChoice simulated;
    simulated.kind = PortSettings::Network;
    simulated.host = QStringLiteral("127.0.0.1");
    simulated.tcpPort = server.port();
    window.session()->dispatcher()->setPacer(&pacer);
    window.session()->setPort(simulated);
    window.session()->setAfterConnectWait(50);
    window.firmwarePage()->setFinishDelay(50);
    window.move(0, 0);
    window.show();
    settle();
    save(&window, QStringLiteral("01-home"));

    emit window.connectPanel()->showConnectConfig();
    QComboBox *kinds = window.connectionPanel()->portCombo();
    kinds->setCurrentIndex(kinds->findData(QStringLiteral("Network")));
    settle(800);
    save(&window, QStringLiteral("02-connection-panel"));
    kinds->setCurrentIndex(kinds->findData(QStringLiteral("Serial Port")));
    settle(800);
    save(window.connectionPanel(), QStringLiteral("02-connection-serial"));
    emit window.resetMainWidget();
    settle(600);

    window.onConnect();
    idle(window);
    settle(800);
    save(&window, QStringLiteral("03-printer-info"));
    save(window.printerPanel(), QStringLiteral("03-printer-info-panel"));

    // The form at the window's own default size: the operator's first view of it.
    window.settingsFlow()->openSettingsPage();
    idle(window);
    settle();
    window.showNormal();
    window.resize(window.defaultSize());
    settle();
    showSection(window, sectionRow(window, QStringLiteral("Media")));
    save(&window, QStringLiteral("04-settings-media"));

    // The same page in the smallest window the program allows: nothing may be cut there either.
    window.resize(MainWindow::MinimumWidth, MainWindow::MinimumHeight);
    settle();
    save(&window, QStringLiteral("04-settings-media-smallest"));
    window.resize(window.defaultSize());
    settle();

    showSection(window, sectionRow(window, QStringLiteral("Print Quality")));
    if (auto *speed =
            qobject_cast<AdOptionCombobox *>(window.engine()->findControlByKey("printSpeed")))
        speed->setCurrentIndex(speed->customEntryIndex());
    settle(200);
    save(&window, QStringLiteral("05-settings-custom-entry"));

    showSection(window, sectionRow(window, QStringLiteral("Network")));
    save(&window, QStringLiteral("06-settings-children-shown"));
    if (auto *mode = qobject_cast<AdOptionCombobox *>(window.engine()->findControlByKey("ipMode")))
        mode->setCurrentText(QStringLiteral("DHCP"));
    settle(200);
    save(&window, QStringLiteral("07-settings-children-hidden"));

    // The reset question as the open form words it: what goes back to its default.
    QString resetQuestion =
        QCoreApplication::translate("SettingsFlow",
                                    "Restoring default values will restart the printer") +
        QLatin1Char('\n') +
        QCoreApplication::translate("SettingsFlow",
                                    "Every setting goes back to its default, the network "
                                    "settings too: a printer reached over the network may not "
                                    "be found at its address afterwards.") +
        QLatin1Char('\n') + QCoreApplication::translate("SettingsFlow", "These values change:");
    for (const FormModel::DefaultChange &change : window.engine()->model().resetChanges())
        resetQuestion += QLatin1Char('\n') +
                         QCoreApplication::translate("SettingsFlow", "%1 (%2): %3 becomes %4")
                             .arg(change.place.label, change.place.pageTitle, change.printerValue,
                                  change.defaultValue);

    // The import preview of a file from another printer: a few choices that differ, the
    // printer's address (of one printer: left out unless ticked) and a setting this printer
    // does not have.
    {
        const FormModel &model = window.engine()->model();
        QJsonObject file = model.exportValues();
        int differing = 0;
        for (int row = 0; row < model.rowCount() && differing < 4; ++row) {
            const FormModel::Row &r = model.row(row);
            const QStringList choices = r.rule.choices();
            if (!r.rule.isWritable() || choices.size() < 2 || !model.isVisible(row))
                continue;
            const QString now = model.printerValue(r.key);
            file.insert(r.key, choices.first() == now ? choices.at(1) : choices.first());
            ++differing;
        }
        for (int row = 0; row < model.rowCount(); ++row) {
            const QString key = model.row(row).key;
            if (model.isDeviceUnique(key) && model.row(row).rule.isWritable()) {
                file.insert(key, model.printerValue(key) == QLatin1String("192.0.2.77")
                                     ? QStringLiteral("192.0.2.78")
                                     : QStringLiteral("192.0.2.77"));
                break;
            }
        }
        file.insert(QStringLiteral("legacyFeedMode"), QStringLiteral("2"));
        ImportPreview preview(TemplateModel::planImport(file, model), &window);
        preview.show();
        settle(300);
        save(&preview, QStringLiteral("13-import-preview"));
        preview.close();
    }

    // A long read says its phase under the busy animation.
    {
        WaittingDlg *busy = window.busyDialog();
        busy->setText(QCoreApplication::translate("SettingsFlow", "Building the form..."));
        busy->show();
        settle(200);
        save(busy, QStringLiteral("14-busy-phase"));
        busy->finish();
        busy->setText(QString());
    }

    pilot.script({ModalAnswerer::Cancel});
    window.settingsFlow()->returnHome(true);
    idle(window);
    settle();

    // The firmware page during a transfer: the progress dialog painted over the page.
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("printer.bin"));
    QFile f(image);
    if (f.open(QIODevice::WriteOnly))
        f.write(QByteArray(64 * 1024, '\x5a'));
    f.close();
    window.firmwareFlow()->onUpgradeFirmware();
    idle(window);
    window.firmwarePage()->setFileChooser([image] { return image; });
    window.firmwarePage()->onBrowse();
    bool taken = false;
    QObject::connect(window.session(), &PrinterSession::transferProgress, &window, [&](int count) {
        if (taken || count < 32 * 1024)
            return;
        taken = true;
        QPixmap page = picture(&window);
        // The screen shows the progress dialog over the page; a painted page needs it drawn.
        auto *progress = window.firmwarePage()->findChild<QProgressDialog *>();
        if (progress && !fromScreen(&window)) {
            QPainter painter(&page);
            painter.drawPixmap(window.mapFromGlobal(progress->mapToGlobal(QPoint(0, 0))),
                               progress->grab());
        }
        page.save(g_out + QStringLiteral("/08-firmware-transfer.png"));
    });
    window.firmwareFlow()->onUpdateFirmware(UpdateFirmware::PrinterFirmware);
    idle(window);

    // The about page, with the language choice.
    window.showAbout();
    settle();
    save(&window, QStringLiteral("09-about"));

    // The printers page with a list from a hosts file, before a run.
    window.settingsFlow()->returnHome(false);
    idle(window);
    settle();
    emit window.connectPanel()->showPrinters();
    PrintersPage *printers = window.printersPage();
    printers->addPrinter(QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("LP-4T"));
    printers->addPrinter(QStringLiteral("192.0.2.10"), 9100);
    printers->addPrinter(QStringLiteral("label-printer-3.local"), 9100);
    settle();
    save(&window, QStringLiteral("10-printers"));

    // The History page: two saves of the darkness as the settings page makes them, kept by the
    // journal with the firmware transfer above, and a second printer the journal knows.
    // The printer restarted after its firmware: connected again and read, as the settings page
    // reads it before a save.
    window.onConnect();
    idle(window);
    settle(800);
    window.session()->readSettings([](const DispatchResult &) {});
    idle(window);
    for (const char *darkness : {"20", "24"}) {
        window.session()->save(QJsonObject{{"darkness", QLatin1String(darkness)}}, QJsonObject{});
        idle(window);
    }
    window.session()->exitConfigMode();
    idle(window);
    QList<qint64> saves;
    {
        Journal journal;
        journal.open(Journal::defaultPath());
        const QList<Journal::Entry> entries = journal.entries();
        for (const Journal::Entry &entry : entries) {
            if (entry.operation == Journal::operationName(Journal::Operation::Save))
                saves.append(entry.id);
        }
        Journal::Version kept;
        if (!saves.isEmpty() && journal.version(saves.first(), &kept)) {
            Journal::PrinterIdentity other = kept.entry.printer;
            other.serialNumber = QStringLiteral("LP4T-0002");
            other.address = QStringLiteral("192.0.2.10");
            journal.finishWrite(journal.beginWrite(other, Journal::Operation::Apply, kept.values),
                                QJsonObject{{"darkness", "18"}}, Journal::Outcome::Succeeded);
        }
    }
    emit window.connectPanel()->showHistory();
    HistoryPage *history = window.historyPage();
    for (int waited = 0; history->model()->rowCount() == 0 && waited < 5000; waited += 100)
        settle(100);
    history->chooseVersions(saves);
    settle(800);
    save(&window, QStringLiteral("11-history"));

    // The last save's version opened without the printer.
    if (!saves.isEmpty()) {
        Journal journal;
        Journal::Version last;
        if (journal.open(Journal::defaultPath()) && journal.version(saves.last(), &last)) {
            VersionForm *form = window.historyFlow()->open(last);
            settle(800);
            save(form, QStringLiteral("12-history-version"));
            form->close();
        }
    }

    // Each kind of message, in the language shown, as the window and the firmware page say it
    // (each text looked up where the program says it).
    const auto in = [](const char *context, const char *text) {
        return QCoreApplication::translate(context, text);
    };
    const QStringList texts{
        in("MainWindow", "communicate Error: ") + in("MainWindow", "Open Port Error") +
            QStringLiteral("\n127.0.0.5:9100: Connection refused"),
        in("SettingsFlow", "Export Successfully") +
            QStringLiteral("\n/home/operator/LP-4T_A1B2C3_2026-12-14.cfg"),
        in("FirmwareFlow", "Firmware Update Error!"),
        in("SettingsFlow", "Some paramter not be saved\nDo you want to save ?"),
        in("UpdateFirmware", "Do you want to update firmware ?"),
        in("SettingsFlow", "The printer is in setup mode and cannot print!"),
        in("SettingsFlow", "Parameter setting succeeded!"),
        resetQuestion,
        in("SettingsFlow", "Some paramter not be saved\nDo you want to save ?")};
    for (int kind = 0; kind < texts.size(); ++kind) {
        TipWidget tip;
        tip.setMessage(texts.at(kind), kind);
        tip.show();
        settle(100);
        save(&tip, QStringLiteral("tip-%1").arg(kind));
    }

    // A text cut short is a fault: listed beside the pictures and in the exit code.
    QFile cut(g_out + QStringLiteral("/cut-texts.txt"));
    if (cut.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        cut.write(g_cut.join(QLatin1Char('\n')).toUtf8() + (g_cut.isEmpty() ? "" : "\n"));
    for (const QString &line : g_cut)
        QTextStream(stderr) << "cut: " << line << Qt::endl;
    return g_cut.isEmpty() ? 0 : 3;
}
