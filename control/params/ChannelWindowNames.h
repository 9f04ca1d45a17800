// The names the channel window's property store is keyed by, in one table: the window's
// controls, the properties a control is read or drawn by, and the methods of its custom
// controls. Each is an enum, so a misspelt name does not compile (it would otherwise make a
// new, silent entry); Name() gives the control's own name for the window that binds to it.
#pragma once

#include <cstdint>

namespace ChannelWindow {

// Controls of the channel window (control arrays by index).
#define QTA_CHANNEL_WINDOW_CONTROLS(X)                                                                              \
    X(BtnGateEn) X(CmpSl) X(CmpText) X(Frame1) X(Frame280) X(FrameBtnIcon) X(FrameCmp) X(FrameCmpPar) X(FrameDly)    \
    X(FrameEq) X(FrameGain) X(FrameGainSl) X(FrameHpLp) X(FrameLim) X(FrameParam) X(FrameParamCover)                  \
    X(FrameParamCover5) X(FrameStandByON) X(GainSl) X(GainText) X(ImageBtn) X(ImageLedLim) X(ImageLock)               \
    X(ImageLock5) X(ImageMuteMaster) X(ImageStandBy) X(ImgCheckRouting) X(ImgEQGain) X(ImgLimBack) X(ImgMuteG)        \
    X(Label11) X(Label1Priority2) X(Label1Priority3) X(Label300) X(Label9) X(LabelActivity) X(LabelAutoSwitchEn)      \
    X(LabelChPreset) X(LabelCmpMeter) X(LabelCmpPar) X(LabelDelayGrp) X(LabelFirPeqEnableFix) X(LabelGainGroup)       \
    X(LabelGainSl) X(LabelInSource) X(LabelInfoFir) X(LabelInputSrc) X(LabelLatency) X(LabelNGenFix)                  \
    X(LabelNoiseGenEnable) X(LabelRoutIn) X(LabelStatusEdit) X(LabelTemp) X(LblBtn) X(LblEQType) X(LblEQsByp) X(LimSl) \
    X(LimText) X(LineBridge) X(NGSl) X(NGText) X(PicRout) X(ShapeAutoSwitchEn) X(ShapeBridge) X(ShapeEQSByps)         \
    X(ShapeFirPeqEnable) X(ShapeLedTherm) X(ShapeNoiseGenEnable) X(ShapeOptionNoiseGenType) X(ShapePot)               \
    X(ShapeSpeakerDrive100) X(ShapeSpeakerDrive2Ohm) X(ShapeSpeakerDrive4Ohm) X(ShapeSpeakerDrive70)                  \
    X(ShapeSpeakerDrive8Ohm) X(SlNoiseLev) X(Slider1) X(Slider2) X(SliderCmp) X(SliderLim) X(SliderMix) X(SliderNG)    \
    X(SliderNoiseLev) X(TextDly) X(TextMix) X(TextNoiseLev) X(TxtEqFreq) X(TxtEqGain) X(TxtEqQ) X(UCBlockInp)         \
    X(UCBlockOut) X(UCBtnCmpEn) X(UCBtnEdit) X(UCBtnEqByp) X(UCBtnFirEn) X(UCBtnFlat) X(UCBtnLatency) X(UCBtnLimEn)   \
    X(UCBtnLimMode)                                                                                                  \
    X(UCBtnPage1) X(UCBtnPolarity) X(UCBtnUnityDelay) X(UCComboHpLpS) X(UCComboXoverMode) X(UCHLim) X(UCInpDLF)       \
    X(UCLatShow) X(UCLinkInp) X(UCLinkOut) X(UCMeterChannel) X(UCMeterLevel) X(UCPlot1) X(UCTextHpLpF)                \
    X(UCTextSplitFreq) X(UDEqQ) X(UpDownDlyA) X(UpDownDlyF)                                                          \
    X(FramePage) X(FrameIn0) X(FrameOut) X(TextFocus) X(ProgressBar1) X(FrameImpedence) X(FrameAdjust) X(FrameHLim)    \
    X(Label12) X(Label13) X(Label7) X(LabelAutoswitch) X(ShapeAutoswitch) X(LabelOutLatency) X(LabelLatencySel)        \
    X(ShapeLatencySel) X(LineChnOut) X(LineRt) X(FrameMix) X(ShapeMix) X(Frame5) X(FrameNGen) X(FrameEmpty)            \
    X(Label15) X(Line2) X(Line3) X(Label10) X(Label8) X(LblButtonIdentify) X(UCBtnAEQ) X(Slider1Adj) X(Slider2Adj)     \
    X(Slider3Adj) X(Label1Adj)

// Properties: the standard ones, then those of the custom controls. A lamp's or shape's colour,
// its background included, is its FillColor.
#define QTA_CHANNEL_WINDOW_PROPERTIES(X)                                                                            \
    X(Value) X(Max) X(Min) X(Text) X(Caption) X(Visible) X(Enabled) X(FillColor) X(BorderColor) X(ForeColor)        \
    X(Top) X(Left) X(Height) X(Width) X(Picture) X(ToolTip)                                                          \
    X(Status)          /* UCButton.eStatus */                                                                         \
    X(Front)           /* counts bring-to-front calls */                                                              \
    X(BlockCaption1) X(LabelCursor) X(LabelScale) X(Lines) X(Locked) X(LockedOut) X(Mute) X(NoLoadInfo) X(ShowLock)  \
    X(SpeakerCaption) X(SpeakerDrive) X(Upload) X(Stereo) X(Mono) X(Bridge)                                         \
    X(Count)           /* channels a strip or display is laid out for */

// Methods of the custom controls.
#define QTA_CHANNEL_WINDOW_METHODS(X)                                                                               \
    X(ChangeLabelMeterType) X(GestVuMeterLev) X(NoLoadInfoMeter) X(PrintExtIR) X(RefreshPlot) X(SetAllPosCursor)   \
    X(SetPosCursor) X(Upload) X(VuMeter) X(printMeter) X(printShow)                                                 \
    X(SetLatency) X(showSingleLatency) X(SetLabelScale)

#define QTA_CHANNEL_WINDOW_ENUM_ENTRY(name) name,
enum class Ctl : uint16_t { QTA_CHANNEL_WINDOW_CONTROLS(QTA_CHANNEL_WINDOW_ENUM_ENTRY) };
enum class Prop : uint8_t { QTA_CHANNEL_WINDOW_PROPERTIES(QTA_CHANNEL_WINDOW_ENUM_ENTRY) };
enum class Method : uint8_t { QTA_CHANNEL_WINDOW_METHODS(QTA_CHANNEL_WINDOW_ENUM_ENTRY) };
#undef QTA_CHANNEL_WINDOW_ENUM_ENTRY

const char* Name(Ctl control);
const char* Name(Prop property);
const char* Name(Method method);

} // namespace ChannelWindow
