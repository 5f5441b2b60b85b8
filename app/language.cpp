/*
 * Loads the program's translation at start-up. A translation file beside the program wins
 * outright; otherwise the stored choice is resolved against the system locale and loaded from the
 * embedded translations, along with Qt's own texts.
 */
#include "language.h"

#include "configfile.h"
#include "logcategory.h"
#include "uilanguage.h"

#include <QTranslator>

namespace Language {

QString load(QTranslator &program, QTranslator &qtBase, const QString &programDir,
             const ConfigFile &config, const QLocale &system)
{
    const QString besidePath = programDir + QLatin1Char('/') + QLatin1String(BesideFileName);
    qCDebug(lcDefault) << besidePath;
    // On success qtBase stays empty, and the path is returned in place of a language code.
    if (program.load(besidePath))
        return besidePath;

    const QString choice =
        UiLanguage::choiceFrom(config.getValue(QLatin1String(UiLanguage::ConfigKey)));
    const QString language = UiLanguage::resolve(choice, system);
    if (!UiLanguage::loadEmbedded(program, language))
        qCWarning(lcDefault) << "no embedded translation for" << language;
    UiLanguage::loadQtBase(qtBase, language);
    qCDebug(lcDefault) << "language:" << choice << "->" << language;
    return language;
}

} // namespace Language
