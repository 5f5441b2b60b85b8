#pragma once

#include <QString>

// The interface languages the printer's texts come in.
enum LANGUAGE_TYPE { LANGUAGE_CHINESE = 0, LANGUAGE_ENGLISH = 1 };

class Tools
{
public:
    // The printer's name for a language: "ctnt_chinese" for 0, "ctnt_english" for 1 and an empty
    // text for any other value.
    static QString getLanguageString(LANGUAGE_TYPE language);
};
