// Firmware images: which files are loaded, and that each refusal comes before a byte is read,
// with a one-line reason.

#include "firmwareimage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

class tst_FirmwareImage : public QObject
{
    Q_OBJECT

private slots:
    // Each row picks how read() prepares the path through "kind": a file or a link to one, a
    // folder, a FIFO, no file at all, or any other string used as a path as it stands. Rows around
    // FirmwareImage::MaxSize show the cap is inclusive: exactly the cap is read and one byte over
    // is refused.
    void read_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("reason"); // empty: the image is read
        QTest::newRow("small image") << "file" << qint64(1536) << "";
        QTest::newRow("link to an image") << "link" << qint64(4096) << "";
        QTest::newRow("exactly the cap") << "file" << FirmwareImage::MaxSize << "";
        QTest::newRow("one byte over the cap")
            << "file" << FirmwareImage::MaxSize + 1
            << "the file is larger than 32 MiB, the most a firmware image may be";
        QTest::newRow("empty file") << "file" << qint64(0) << "the file is empty";
        QTest::newRow("missing file") << "missing" << qint64(0) << "no such file";
        QTest::newRow("folder") << "folder" << qint64(0) << "a folder, not a file";
        QTest::newRow("pipe") << "fifo" << qint64(0)
                              << "not a regular file (a device, a pipe or a socket)";
        QTest::newRow("endless device")
            << "/dev/zero" << qint64(0) << "not a regular file (a device, a pipe or a socket)";
    }
    void read()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, size);
        QFETCH(QString, reason);
        // QTemporaryDir deletes the folder and everything in it, including the FIFO and the link,
        // when it goes out of scope at the end of each row, so rows never see each other's files.
        QTemporaryDir dir;
        const QString file = dir.filePath("image.bin");
        QString path = file;
        QByteArray written;
        if (kind == "file" || kind == "link") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Only sizes up to 4096 bytes are written out; the cap rows take the sparse branch, so
            // they cost no disk blocks and are checked by size alone, because written stays empty.
            if (size <= 4096) {
                // Each byte is i*7+3 cut to a char (i = 0, 1, 2 give 3, 10, 17), so a short read
                // or a shifted offset changes the content and fails the comparison below.
                for (qint64 i = 0; i < size; ++i)
                    written.append(char(i * 7 + 3));
                QCOMPARE(f.write(written), size);
            } else {
                // Sparse: the size is there without the blocks.
                QVERIFY(f.resize(size));
            }
            if (kind == "link") {
                path = dir.filePath("current.bin");
                // read() is handed the link and not the file, so the accepted row shows a link is
                // followed to the regular file behind it.
                QVERIFY(QFile::link(file, path));
            }
        } else if (kind == "folder") {
            QVERIFY(QDir(dir.path()).mkdir("image.bin"));
        } else if (kind == "fifo") {
            // Opening a FIFO for reading waits for a writer, so this row could only hang if read()
            // opened it before refusing.
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        } else if (kind != "missing") {
            path = kind;
        }
        // The buffer starts non-empty so the refusal branch can show read() clears it and leaves
        // no old bytes behind.
        QByteArray image("stale");
        QString error;
        const bool ok = FirmwareImage::read(path, image, &error);
        if (reason.isEmpty()) {
            QVERIFY2(ok, qPrintable(error));
            QCOMPARE(qint64(image.size()), size);
            if (!written.isEmpty())
                QCOMPARE(image, written);
        } else {
            QVERIFY(!ok);
            QVERIFY(image.isEmpty());
            QCOMPARE(error, reason);
        }
    }
};

QTEST_GUILESS_MAIN(tst_FirmwareImage)
#include "tst_firmwareimage.moc"
