// The Chinese interface needs a font that has its characters: every character of the Chinese
// translation must be drawn by the form's font or by a Simplified Chinese font that Qt falls
// back to, never as an empty box.

#include "testpaths.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QRawFont>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

class TestChineseFont : public QObject
{
    Q_OBJECT

private slots:
    void translationIsCovered();
};

namespace {

// The characters of the translations in a .ts file.
QSet<uint> translatedCharacters(const QString &path, QString *error)
{
    QFile file(path);
    QSet<uint> characters;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return characters;
    }
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() != QLatin1String("translation") &&
            xml.name() != QLatin1String("numerusform"))
            continue;
        const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        for (uint c : text.toUcs4()) {
            if (c > 0x7F) // ASCII is in every font
                characters.insert(c);
        }
    }
    if (xml.hasError())
        *error = xml.errorString();
    return characters;
}

} // namespace

void TestChineseFont::translationIsCovered()
{
    QString error;
    const QSet<uint> characters =
        translatedCharacters(testSourceDir() + "/translations/rureruvud_zh_CN.ts", &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(characters.contains(0x4E2D) || characters.contains(0x8BBE)); // 中, 设

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
#else
    const QStringList chinese = QFontDatabase().families(QFontDatabase::SimplifiedChinese);
#endif
    QVERIFY2(!chinese.isEmpty(), "no Simplified Chinese font is installed (fonts-wqy-microhei)");

    // The form's font is the application's (the window's style sheet names no family); what it
    // lacks, Qt takes from a font of the text's writing system.
    const QFont formFont = QApplication::font();
    const QRawFont primary = QRawFont::fromFont(formFont, QFontDatabase::SimplifiedChinese);
    QList<QRawFont> fallbacks;
    for (const QString &family : chinese)
        fallbacks << QRawFont::fromFont(QFont(family), QFontDatabase::SimplifiedChinese);

    QStringList missing;
    for (uint c : characters) {
        bool covered = primary.isValid() && primary.supportsCharacter(c);
        for (int i = 0; !covered && i < fallbacks.size(); ++i)
            covered = fallbacks.at(i).isValid() && fallbacks.at(i).supportsCharacter(c);
        if (!covered) {
            const char32_t character = c;
            missing << QString::fromUcs4(&character, 1) +
                           QStringLiteral(" U+%1").arg(c, 4, 16, QChar('0'));
        }
    }
    QVERIFY2(missing.isEmpty(), qPrintable("no font draws: " + missing.join(", ")));
}

QTEST_MAIN(TestChineseFont)
#include "tst_chinesefont.moc"
