#pragma once

#include <QString>

// The interface languages the printer's texts come in. The underlying type is fixed, so every
// int is a value of the enum: getLanguageString() is asked for numbers that name no language
// (and answers with an empty text), which without it would be undefined behaviour.
enum LANGUAGE_TYPE : int { LANGUAGE_CHINESE = 0, LANGUAGE_ENGLISH = 1 };

class Tools
{
public:
    // The printer's name for a language: "ctnt_chinese" for 0, "ctnt_english" for 1 and an empty
    // text for any other value.
    static QString getLanguageString(LANGUAGE_TYPE language);
};
