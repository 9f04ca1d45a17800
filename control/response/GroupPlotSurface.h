// What the group response plot draws on: the group editor's picture (coordinates in twips,
// origin top-left, y downwards; it keeps its drawing until cleared) and the axis labels beside
// it. The group editor window implements it; tests record the calls.
#pragma once

#include <cstdint>
#include <QString>

class GroupPlotSurface {
public:
    enum class Label { Freq, Amp };  // LblFreqGraph(0-4), LblAmpGraph(0-6, 10-16)

    virtual ~GroupPlotSurface() = default;

    virtual void Cls() = 0;
    virtual void SetDrawWidth(int width) = 0;
    virtual void SetForeColor(uint32_t colour) = 0;  // 0x00BBGGRR
    virtual double Width() const = 0;                 // twips
    virtual double Height() const = 0;
    virtual void Line(float x1, float y1, float x2, float y2) = 0;
    virtual void Refresh() = 0;

    virtual QString LabelCaption(Label label, int index) const = 0;
    virtual void SetLabelCaption(Label label, int index, const QString& caption) = 0;
    virtual double LabelLeft(Label label, int index) const = 0;
    virtual void SetLabelLeft(Label label, int index, double left) = 0;
    virtual double LabelTop(Label label, int index) const = 0;
    virtual void SetLabelTop(Label label, int index, double top) = 0;
};
