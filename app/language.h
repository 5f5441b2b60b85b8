#pragma once

#include <QLocale>
#include <QString>

class ConfigFile;
class QTranslator;

namespace Language {

// The translation file a site may put beside the program; it wins over every choice.
inline constexpr char BesideFileName[] = "Rureruvud.qm";

// Fills the program's translators at start: `program` from "Rureruvud.qm" in `programDir` when
// that file loads, else from the embedded translation of the language the settings store
// chooses (UiLanguage::ConfigKey; the system's locale when it says "system" or nothing);
// `qtBase` with Qt's own texts for that language where the Qt installation has them. Returns
// the language shown: "en", "zh_CN", or the beside file's path.
QString load(QTranslator &program, QTranslator &qtBase, const QString &programDir,
             const ConfigFile &config, const QLocale &system = QLocale::system());

} // namespace Language
