// The amplifier monitoring window: the device list with its monitoring check boxes, the live
// values, temperatures and protection marks of the selected amplifier, the reset buttons of
// its stored minima and maxima, and the way to its logs. One instance; closing it does not
// stop monitoring. The rules are ModAmpMonitor's; this window shows what they compute.
#pragma once

#include "control/monitoring/ModAmpMonitor.h"

#include <QWidget>
#include <array>

class QFrame;
class QLabel;
class UCAmpMonitoring;
class UCButtonLight;

class FrmAmpMonitor : public QWidget, public ModAmpMonitor::View {
    Q_OBJECT
public:
    explicit FrmAmpMonitor(QWidget* parent = nullptr);
    ~FrmAmpMonitor() override;

    // The open window, or nullptr.
    static FrmAmpMonitor* Instance();

    void ShowValues(const ModAmpMonitor::PanelTexts& texts) override;
    void ShowTemperatures(const ModAmpMonitor::TemperatureMarks& marks) override;
    void ShowChannels34(bool shown) override;
    void ShowTitle(const QString& title) override;
    void AddRow(int16_t slot, bool enabled, const QString& name, const QString& ip, const QString& uniqueId,
                bool online) override;
    void ChangeRow(int16_t slot, int field, const QString& text, bool value) override;
    void RemoveRow(int16_t slot) override;
    void RefreshList() override;
    void SelectRow(int16_t slot) override;
    ModAmpMonitor::RowState Row(int16_t slot) const override;
    void LightViewButton(bool lit) override;
    void CloseWindow() override;

    UCAmpMonitoring* List() const { return list_; }
    QString LabelText(const QString& name) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* Value(QWidget* row, int left, const QString& name);
    QFrame* RowFrame(int top, const QString& title);
    UCButtonLight* Button(QWidget* parent, const char* name, int left, int top, int width, const QString& caption,
                          uint32_t back);
    static void SetText(QLabel* label, const QString& text);

    UCAmpMonitoring* list_;
    QLabel* title_ = nullptr;
    std::array<QLabel*, 4> outLevel_{}, maxOutLevel_{}, crest_{}, temperature_{};
    std::array<QFrame*, 4> protection_{};
    std::array<QLabel*, 4> channelHeads_{};
    QLabel *curActual_ = nullptr, *curMax_ = nullptr, *powerActual_ = nullptr, *powerMax_ = nullptr;
    QLabel *vac_ = nullptr, *vacMin_ = nullptr, *vacMax_ = nullptr, *pf_ = nullptr;
    std::array<QLabel*, 2> rails_{}, railsMin_{}, railsMax_{};
    std::array<uint32_t, 4> protectionColour_{};
    UCButtonLight* viewButton_ = nullptr;
    ViewRegistration<ModAmpMonitor::View> registration_{ModAmpMonitor::Window, this};
};
