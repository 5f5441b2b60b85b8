/*
 * Maps the two language values to the printer's language names; any other value gives empty text.
 */
#include "tools.h"

QString Tools::getLanguageString(LANGUAGE_TYPE language)
{
    switch (language) {
    case LANGUAGE_CHINESE:
        return QStringLiteral("ctnt_chinese");
    case LANGUAGE_ENGLISH:
        return QStringLiteral("ctnt_english");
    }
    return QString();
}
