#pragma once

// Registers the embedded translations (":/i18n/rureruvud_<language>.qm") once; safe to call
// again. A static library's resources are only there after this call.
void initTranslationResources();
