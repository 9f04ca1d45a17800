// The block procedures of every DSP block of a channel: each edit is stored in the device's
// parameter image, redrawn, sent as the block's command for the channel and each linked
// channel, and changes the amplifier reports are re-applied without being sent back.
#pragma once

#include "control/params/ModFuncDelay.h"
#include "control/params/ModFuncDevice.h"
#include "control/params/ModFuncDynamics.h"
#include "control/params/ModFuncLevels.h"
#include "control/params/ModFuncNoise.h"
#include "control/params/ModFuncPages.h"
#include "control/params/ModFuncPeq.h"
#include "control/params/ModFuncSpeaker.h"
#include "control/params/ModFuncState.h"
#include "control/params/ModFuncXover.h"
