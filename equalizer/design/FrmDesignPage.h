// The design page's controls in the AEQ page's panels of the main window: the eight grids, the
// number boxes, the option switches and the type selector, and the three design plots. The
// controls hand the user's work to DesignPage and show DesignPage::PageFace after every change;
// the grids show the models the page drives.
#pragma once

#include "equalizer/app/WindowTexts.h"
#include "equalizer/design/CorrectionOptions.h"
#include "equalizer/design/DesignPage.h"
#include "platform/controls/NumberKeys.h"

#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <vector>

class FrmWizTunora;
class GridTab;
class QLabel;
class QLineEdit;
class QWidget;
class UCPlotCalcolate;

class FrmDesignPage : public QObject, public DesignPage::View {
    Q_OBJECT
public:
    // Builds the controls into the window's AEQ panels and its three design plot places.
    explicit FrmDesignPage(FrmWizTunora& window);
    ~FrmDesignPage() override;

    // DesignPage::View
    GridTabModel* GridModel(DesignPage::Grid grid) override;
    CalcPlotControl* PlotLogic(int k) override;
    void ShowFace() override { Refresh(); }
    void FocusGridRow(DesignPage::Grid grid, int16_t row) override;
    void Refresh();

    GridTab* Grid(DesignPage::Grid grid) const { return grids_[size_t(grid)]; }
    UCPlotCalcolate* Plot(int k) const { return plots_[size_t(k)]; }
    QLineEdit* Box(const QString& name) const;

protected:
    // the geometry labels' clicks, the number boxes' keys and loss of the keyboard
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A caption (or option) that the window's texts fill, under its name in the window.
    QLabel* Caption(QWidget* parent, CaptionTarget target, double left, double top, double width);
    // A number box: keys takes the keys it lets through, enter takes the text on Enter, shown
    // gives the text of the value in use.
    QLineEdit* NumberBox(QWidget* parent, const QString& name, double left, double top, NumberKeys::Options keys,
                         std::function<void(const QString&)> enter, std::function<QString()> shown);
    QLabel* Option(QWidget* parent, DesignPage::CorrectionOptions::Option option, CaptionTarget target, double left,
                   double top, std::function<void()> click);
    void ShowOption(QLabel* label, const DesignPage::CorrectionOptions::OptionFace& face);

    FrmWizTunora& window_;
    std::array<GridTab*, DesignPage::GridCount> grids_{};
    std::array<UCPlotCalcolate*, 3> plots_{};
    std::array<QLabel*, DesignPage::CorrectionOptions::OptionCount> options_{};
    std::array<QLabel*, 3> types_{};
    QWidget* frameFir_ = nullptr;
    QLabel *segCaption_ = nullptr, *eqCaption_ = nullptr, *postCaption_ = nullptr, *smoothPhaseCaption_ = nullptr;
    struct NumberBoxShown {
        QLineEdit* box;
        NumberKeys::Options keys;
        std::function<void(const QString&)> enter;
        std::function<QString()> shown;
    };
    std::vector<NumberBoxShown> numberBoxes_;
    ViewRegistration<DesignPage::View> registration_{DesignPage::Window, this};
};
