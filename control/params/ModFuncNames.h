// The short names every block family of ModFunc writes with: the block procedures (BlockFrame),
// the image readers (ParamDeps::I and P) and the channel window's store with its names. For the
// ModFunc*.cpp files only; a header of the module's interface does not include it.
#pragma once

#include "control/params/BlockFrame.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ParamDeps.h"

namespace ModFunc {

using namespace BlockFrame;
using ParamDeps::I;
using ParamDeps::P;
namespace CW = ChannelWindow;
using ChannelWindow::Ctl;
using ChannelWindow::Method;
using ChannelWindow::Prop;

} // namespace ModFunc
