#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

class QTranslator;

// The language of the interface. The operator's choice is one of three words kept in the
// settings store under UiLanguage::ConfigKey: "system" (follow the system's locale), "en" or
// "zh_CN". The translations ship inside the program (":/i18n/"); a "Rureruvud.qm" beside the
// program overrides whatever is chosen, so that a site can bring its own wording.
//
// Only what is shown is translated: stored values and what goes to the printer keep their
// untranslated identity, whatever the language.
namespace UiLanguage {

// The settings key ("group/key") of the choice.
inline constexpr char ConfigGroup[] = "Interface";
inline constexpr char ConfigName[] = "language";
inline constexpr char ConfigKey[] = "Interface/language";

inline constexpr char System[] = "system";
inline constexpr char English[] = "en";
inline constexpr char Chinese[] = "zh_CN";

// The choices in the order the about page offers them: "system", "en", "zh_CN".
QStringList choices();
// The stored word as a choice; anything else (a missing key reads as " ") is "system".
QString choiceFrom(const QString &stored);
// The language a choice shows: "en" or "zh_CN"; "system" follows the locale (any Chinese
// locale gives "zh_CN", everything else "en").
QString resolve(const QString &choice, const QLocale &system = QLocale::system());
// The embedded translation of a language: ":/i18n/rureruvud_<language>.qm".
QString resourcePath(const QString &language);
// Loads the embedded translation of `language` into `translator`; false when there is none.
bool loadEmbedded(QTranslator &translator, const QString &language);
// Loads Qt's own translation of its standard dialogs (buttons, file dialog) for `language`
// from the Qt installation, when it is there; English needs none.
bool loadQtBase(QTranslator &translator, const QString &language);

} // namespace UiLanguage
