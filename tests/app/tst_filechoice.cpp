/*
 * Checks two helpers of FileChoice: the file name offered for saving a printer's settings, built
 * from model, serial and a given day, and the folder a file dialog opens in. The day is passed in
 * rather than read from the clock, so every expected name stays fixed.
 */
#include "filechoice.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestFileChoice : public QObject
{
    Q_OBJECT

private slots:
    // Must run before startFolder asks QStandardPaths for the documents folder, so that the
    // fallback comes from test locations rather than the user's real folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void suggestedName_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("name");
        QTest::newRow("model and serial") << "LP-4T"
                                          << "LP4T2409A0017"
                                          << "LP-4T_LP4T2409A0017_2026-12-13.cfg";
        QTest::newRow("serial only") << ""
                                     << "A17"
                                     << "A17_2026-12-13.cfg";
        QTest::newRow("no facts") << ""
                                  << ""
                                  << "settings_2026-12-13.cfg";
        // A printer's text never makes a path, a hidden file or a name beyond a sane length.
        QTest::newRow("path in the model") << "../../etc/x"
                                           << "S/N 7"
                                           << "_.._etc_x_S_N_7_2026-12-13.cfg";
        // A model made only of dots is empty once its leading dots go. With no serial either, the
        // name falls back to 'settings'.
        QTest::newRow("leading dots") << "..."
                                      << ""
                                      << "settings_2026-12-13.cfg";
        // Nothing of this model survives into the name, so only the serial '1' is used.
        QTest::newRow("spaces and CJK") << QString::fromUtf8("标签 打印机") << "1"
                                        << "1_2026-12-13.cfg";
        // The model is cut to 40 characters before the date part is added.
        QTest::newRow("long model")
            << QString(200, 'M') << "" << QString(40, 'M') + "_2026-12-13.cfg";
    }

    void suggestedName()
    {
        QFETCH(QString, model);
        QFETCH(QString, serial);
        QFETCH(QString, name);
        QCOMPARE(FileChoice::suggestedName(model, serial, QDate(2026, 12, 13)), name);
    }

    void startFolder()
    {
        QTemporaryDir dir;
        QCOMPARE(FileChoice::startFolder(dir.path()), dir.path());
        // A folder that is gone, a file or nothing at all: the documents folder, or home.
        const QString fallback = FileChoice::startFolder(QString());
        QVERIFY(QFileInfo(fallback).isDir());
        // A missing folder and a plain file both give the same fallback as an empty string.
        QCOMPARE(FileChoice::startFolder(dir.filePath("gone")), fallback);
        QFile file(dir.filePath("a.cfg"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(FileChoice::startFolder(file.fileName()), fallback);
    }
};

QTEST_GUILESS_MAIN(TestFileChoice)
#include "tst_filechoice.moc"
