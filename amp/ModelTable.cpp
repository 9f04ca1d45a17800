/*
 * Answers questions about a model code from fixed tables and one switch; a code out of range gets
 * an empty or zero answer instead of an index past the arrays.
 */
#include "amp/ModelTable.h"

namespace ModelTable {

const std::array<QString, 42> ModelNames = [] {
    std::array<QString, 42> names;
    const char* const models[] = {"QTA2-8hRN", "QTA4-4hRN", "QTA4-10hRN", "QTA8-6hRN", "QTA4-6hRN",
                                  "QTAX-4hRN", "QTA2-8hRA", "QTA2-5hRA",  "QTA4-12hRN", "QTA2-12hRN"};
    // List position sets the code: entry 3 is code 35. Codes 0 to 31 keep empty names.
    for (int i = 0; i < 10; ++i)
        names[size_t(32 + i)] = QString::fromLatin1(models[i]);
    return names;
}();

namespace {
bool Known(int code) { return code >= 0 && code <= LastModelCode; }
}

QString ModelName(int code) { return Known(code) ? ModelNames[size_t(code)] : QString(); }
int16_t ModelFlagA(int code) { return Known(code) ? ModelFlagsA[size_t(code)] : 0; }
int16_t ModelFlagB(int code) { return Known(code) ? ModelFlagsB[size_t(code)] : 0; }

// Rests on the switch below, so a new model counts as an amplifier only once it has a case there.
bool IsAmplifierModel(int code) { return ModelChannelCount(code) > 0; }

int16_t ModelChannelCount(int model)
{
    switch (model) {
    case 32: case 38: case 39: case 41:
        return 2;
    case 33: case 34: case 36: case 37: case 40:
        return 4;
    case 35:
        return 8;
    default:
        return 0;
    }
}

} // namespace ModelTable
