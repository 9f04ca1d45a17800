// The import window of an external transfer function for the channel on view: load a file,
// choose its smoothing, see magnitude and phase, confirm it into the channel. The reading and
// processing are ModImportFdt's; the window shows what it holds.
#pragma once

#include "control/plots/ModImportFdt.h"
#include "platform/widgets/PlotSurface.h"

#include <QDialog>
#include <QTimer>
#include <array>
#include <memory>

class ClickLabel;
class QLabel;
namespace ModMainMenus { class MenuTarget; }

// One graph of the window: magnitude (kind 0) or phase (kind 1), grid and labels cached, the
// curve ModImportFdt shows drawn over them.
class ImportGraph : public PlotSurface {
public:
    ImportGraph(int kind, QWidget* parent);
    void Redraw() { InvalidateTraces(); }
    QRect PictureRect() const;

protected:
    void PaintBackdrop(QPainter& p) override;
    void PaintTraces(QPainter& p) override;

private:
    int kind_;
};

class FrmImportFdt : public QDialog, public ModImportFdt::ImportView {
    Q_OBJECT
public:
    explicit FrmImportFdt(QWidget* parent = nullptr);
    ~FrmImportFdt() override;

    void ImageBtnClick();
    void LabelSmoothingClick();
    void SmoothingMenuItemSelected(int index);
    void LabelCursorClick();
    void BlinkTick();

    bool ConfirmShown() const;
    bool SmoothingShown() const;
    QString SmoothingCaption() const;
    ImportGraph* Graph(int kind) const { return graphs_[size_t(kind)]; }
    // The clickable controls, for tests that press them where a user would.
    ClickLabel* LoadButton() const { return loadButton_; }
    ClickLabel* SmoothingBox() const { return smoothingBox_; }
    ClickLabel* ConfirmButton() const { return confirm_; }

    void ShowGraphs() override;
    void SetCaption(const QString& caption) override { setWindowTitle(caption); }
    void ShowSmoothingSelector() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int16_t device_ = 0;
    int16_t channel_ = 0;
    std::array<ImportGraph*, 2> graphs_{};
    ClickLabel* loadButton_;
    QWidget* smoothingFrame_;
    ClickLabel* smoothingBox_;
    ClickLabel* confirm_;
    QTimer blink_;
    bool blinkPhase_ = false;
    std::unique_ptr<ModMainMenus::MenuTarget> menuTarget_;
    ViewRegistration<ModImportFdt::ImportView> registration_{ModImportFdt::ImportWindow, this};
};
