/*
 * Turns the stored interface-language word into a language code and loads translations for it.
 * choiceFrom() keeps only one of the three known words, resolve() replaces "system" with "en" or
 * "zh_CN" from the locale, and the two loaders fill a QTranslator from the embedded resources or
 * from Qt's installation.
 */
#include "uilanguage.h"

#include "translationresources.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace UiLanguage {

QStringList choices()
{
    return {QString::fromLatin1(System), QString::fromLatin1(English),
            QString::fromLatin1(Chinese)};
}

QString choiceFrom(const QString &stored)
{
    const QString word = stored.trimmed();
    // Only surrounding space is removed and the match is exact: " en " gives "en", while "EN"
    // gives "system".
    return choices().contains(word) ? word : QString::fromLatin1(System);
}

QString resolve(const QString &choice, const QLocale &system)
{
    const QString word = choiceFrom(choice);
    if (word != QLatin1String(System))
        return word;
    // Any territory of Chinese gives "zh_CN", e.g. a Chinese locale in Taiwan; a German locale
    // gives "en".
    return system.language() == QLocale::Chinese ? QString::fromLatin1(Chinese)
                                                 : QString::fromLatin1(English);
}

QString resourcePath(const QString &language)
{
    return QStringLiteral(":/i18n/rureruvud_%1.qm").arg(language);
}

bool loadEmbedded(QTranslator &translator, const QString &language)
{
    // Registering first makes the ":/i18n/" files visible even when this code is linked from a
    // static library.
    initTranslationResources();
    return translator.load(resourcePath(language));
}

bool loadQtBase(QTranslator &translator, const QString &language)
{
    // English returns false without trying any file.
    if (language == QLatin1String(English))
        return false;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#else
    const QString dir = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
#endif
    // For "zh_CN" this looks for "qtbase_zh_CN" in Qt's translations directory.
    return translator.load(QStringLiteral("qtbase_") + language, dir);
}

} // namespace UiLanguage
