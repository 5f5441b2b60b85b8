// Pictures of the import preview and of the settings pages with the "changed from default"
// filter and counts, made offscreen from the sample printer's menu:
//   compare_screenshots [output-folder]   (default: <build>/screens-compare)

#include "adminsettingswidget.h"
#include "importpreview.h"
#include "testpaths.h"
#include "valuecompare.h"
#include "widgetengine.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QListWidget>

#include <cstdio>

namespace {

// Gives an empty string when the file cannot be opened, so a missing data file reaches the engine
// as empty input instead of stopping the run.
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool save(QWidget &widget, const QString &path)
{
    // Handles pending events first, such as the layout after show() or the change of the filter
    // box, so the picture shows the widget's current state.
    QCoreApplication::processEvents();
    const bool ok = widget.grab().save(path);
    // Prints one line per picture, whether or not it was written.
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is constructed, because the platform is chosen at construction; with
    // it, no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                 : testBinaryDir() + QStringLiteral("/screens-compare");
    // The result is not checked: a folder that cannot be made shows up as failed saves and an exit
    // status of 1.
    QDir().mkpath(out);
    const QString data = testSourceDir() + QStringLiteral("/tools/printer-sim/data/");

    // The engine is a child of the page widget and goes with it at the end of main.
    AdminSettingsWidget pages;
    auto *engine = new WidgetEngine(&pages);
    engine->SetadminSetWidget(&pages);
    engine->analysisSettingsAndDefault(readText(data + QStringLiteral("values.json")));
    engine->analysisReadMenu(readText(data + QStringLiteral("template.json")));
    engine->clearOptions();
    engine->setEngineMode(GENERATE_OPTIONS);
    engine->startEngine();
    pages.setSectionList(engine->pageTitleList);
    pages.setPages(&engine->pageWidgetList);
    pages.resize(1280, 760);
    pages.show();
    bool ok = save(pages, out + QStringLiteral("/form-counts.png"));
    pages.onlyChangedBox()->setChecked(true);
    // save() is called before `&& ok` so that every picture is still tried after an earlier
    // failure; with the operands swapped, a false ok would skip the save.
    ok = save(pages, out + QStringLiteral("/form-filter.png")) && ok;
    // Unchecked again so that the search picture shows all settings, not only the changed ones.
    pages.onlyChangedBox()->setChecked(false);
    pages.findSetting(QStringLiteral("host"));
    ok = save(pages, out + QStringLiteral("/form-search.png")) && ok;

    // A file from another printer of the same model, with a few settings of its own.
    QJsonObject file;
    // Copies every current printer value, so the imported file differs only in the entries
    // overwritten below.
    const TemplateModel::ValueTable &current = engine->model().printerValues();
    for (auto it = current.constBegin(); it != current.constEnd(); ++it)
        file.insert(it.key(), it.value());
    file.insert(QStringLiteral("darkness"), QStringLiteral("9"));
    file.insert(QStringLiteral("printSpeed"), QStringLiteral("2 ips"));
    file.insert(QStringLiteral("hostName"), QStringLiteral("LP-4T-0099"));
    file.insert(QStringLiteral("wifiPassphrase"), QStringLiteral("another-secret"));
    file.insert(QStringLiteral("macAddress"), QStringLiteral("00:1B:82:4A:6C:99"));
    file.insert(QStringLiteral("labelLength"), QStringLiteral("9999"));
    file.insert(QStringLiteral("rfidPower"), QStringLiteral("20"));
    const TemplateModel::ImportPlan plan = TemplateModel::planImport(file, engine->model());
    ImportPreview preview(plan);
    preview.resize(900, 560);
    preview.show();
    ok = save(preview, out + QStringLiteral("/import-preview.png")) && ok;
    // Exit status 1 if any one of the four pictures could not be written.
    return ok ? 0 : 1;
}
