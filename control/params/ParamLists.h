// The fixed lists the block procedures show values from, read through accessors that take the
// code as it may come from the amplifier or a file: a code outside its list gives "--" (texts)
// or reports itself as unknown, and the callers then send nothing.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace ParamLists {

constexpr QStringView Unknown = u"--";

QString XoverSlopeText(int code);        // 0..22
bool ValidXoverSlope(int code);
QString LoadTypeName(int code);          // speaker drive 0..5
QString PeqShortName(int type);          // 0..17
QString PeqLongName(int type);           // 0..16
bool ValidPeqType(int type);
bool ValidPeqQ(int code);                // 0..100
double PeqQValue(int type, int code);    // the Q a band of that type shows for the code
QString SourceName(int code);            // 0..3
QString XoverModeCaption(int mode);      // 0..2
QString XoverBlockCaption(int mode);
QString FirTypeName(int type);           // 0..4
QString FirWindowName(int index);        // 0..10

QString CompressorAttackText(int index); // 0..66
QString CompressorReleaseText(int index);// 0..29
QString LimiterAttackText(int index);    // 0..28
QString LimiterReleaseText(int index);   // 0..22
int NoiseGateThreshold(int index);       // 0..6, dBu
QString NoiseGateTime(int index);        // 0..28

uint32_t LoadStatusColour(int status);   // 0xBBGGRR; an unknown status as status 0

} // namespace ParamLists
