/*
 * Builds the amplifier monitoring window and paints the live texts and colours that ModAmpMonitor
 * hands it. The constructor lays out the device list, a title and one frame per row of values,
 * then has ModAmpMonitor::Load fill them. List and button signals go out to ModAmpMonitor
 * functions, and results come back through the View overrides, whose label updates skip what is
 * already on screen. A close by the user or by CloseWindow passes through closeEvent, which
 * reports to ModAmpMonitor before the window is deleted.
 */
#include "control/monitoring/FrmAmpMonitor.h"

#include "control/monitoring/UCAmpMonitoring.h"
#include "control/monitoring/UCButtonLight.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/Twips.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPointer>

namespace {

constexpr uint32_t WindowGrey = 0x202020;     // the programs' dark window colour
constexpr uint32_t ButtonGrey = 0x202020;
// Left edges in twips of the channel columns, shared by headings and values so that they stay
// aligned. The step is 810 and a value label is 765 wide, so neighbours keep 45 apart: 2310 + 765
// = 3075, and the next starts at 3120.
constexpr std::array<int, 4> Columns = {2310, 3120, 3930, 4740};
// A QPointer returns to null by itself when the window is deleted, so Instance() gives no dangling
// pointer afterwards.
QPointer<FrmAmpMonitor> OpenWindow;

QLabel* Caption(QWidget* parent, const QString& text, int left, int top, int width, bool bold = true)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(ControlLook::SansFont(8.25, bold));
    l->setGeometry(Twips::Rect(left, top, width, 225));
    return l;
}

} // namespace

// A tool window of its owner: the window system keeps it over the main window, which a click
// in the main window would otherwise bring over it.
FrmAmpMonitor::FrmAmpMonitor(QWidget* parent) : QWidget(parent, Qt::Tool), list_(new UCAmpMonitoring(this))
{
    OpenWindow = this;
    // Closing deletes the object, so the window has to be created with new, and no plain pointer
    // to it may be used after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Monitoring"));
    ControlLook::SetBackground(this, WindowGrey);
    setFixedSize(Twips::ToPixels(6465), Twips::ToPixels(9945));

    Caption(this, QStringLiteral("DEVICE LIST"), 60, 210, 2000);
    // Wide enough that its caption keeps a margin inside its border.
    auto* enableAll = Button(this, "UCBtnEnAll", 5130, 105, 1275, QStringLiteral("Enable All"), 0x000000);
    connect(enableAll, &UCButtonLight::Click, this, [] { ModAmpMonitor::EnableAllClick(); });
    // Column headings over the list's name, IP, status, unique ID and check box cells.
    struct Heading {
        const char* text;
        int left, width;
    };
    for (const Heading& h : {Heading{"Name", 90, 1785}, Heading{"Mode", 1920, 1305}, Heading{"Status", 3300, 765},
                             Heading{"UDID", 4170, 1365}, Heading{"Enable", 5505, 700}})
        Caption(this, QLatin1String(h.text), h.left, 480, h.width)->setAlignment(Qt::AlignHCenter);
    list_->setGeometry(Twips::Rect(60, 840, 6345, 2190));
    list_->Inizialize(32);
    connect(list_, &UCAmpMonitoring::ChangedEnabled, this, [](int16_t row, bool on) { ModAmpMonitor::ChangedEnabled(row, on); });
    connect(list_, &UCAmpMonitoring::ChangedSelection, this, [](int16_t row) { ModAmpMonitor::ChangedSelection(row); });
    title_ = Caption(this, QString(), 60, 3210, 6345);

    QFrame* heads34 = RowFrame(3450, QString());
    const std::array<const char*, 4> channelNames = {"CH1", "CH2", "CH3", "CH4"};
    for (int c = 0; c < 4; ++c) {
        channelHeads_[size_t(c)] = Caption(heads34, QLatin1String(channelNames[size_t(c)]), Columns[size_t(c)], 60, 765);
        channelHeads_[size_t(c)]->setAlignment(Qt::AlignHCenter);
    }
    QFrame* outRow = RowFrame(3810, QStringLiteral("Out Level [Vrms]"));
    QFrame* maxRow = RowFrame(4170, QStringLiteral("Max Out Level [Vrms]"));
    QFrame* crestRow = RowFrame(4530, QStringLiteral("Crest Factor [dB]"));
    QFrame* tempRow = RowFrame(4890, QStringLiteral("Temperature ['C]"));
    QFrame* protRow = RowFrame(5250, QStringLiteral("Protection"));
    for (int c = 0; c < 4; ++c) {
        const QString n = QString::number(c);
        outLevel_[size_t(c)] = Value(outRow, Columns[size_t(c)], QStringLiteral("LabelOutLevel") + n);
        maxOutLevel_[size_t(c)] = Value(maxRow, Columns[size_t(c)], QStringLiteral("LabelMaxOutLevel") + n);
        crest_[size_t(c)] = Value(crestRow, Columns[size_t(c)], QStringLiteral("LabelCrestFactor") + n);
        temperature_[size_t(c)] = Value(tempRow, Columns[size_t(c)], QStringLiteral("LabelTemperature") + n);
        auto* mark = new QFrame(protRow);
        mark->setObjectName(QStringLiteral("ShapeProtection") + n);
        mark->setGeometry(Twips::Rect(Columns[size_t(c)] + 300, 90, 165, 165));
        mark->setFrameShape(QFrame::Box);
        ControlLook::SetBackground(mark, ModAmpMonitor::ProtectionGrey);
        mark->setAutoFillBackground(true);
        protection_[size_t(c)] = mark;
        // Records the colour painted just above. ShowTemperatures compares against it, so a start
        // value that differed from the painted one could leave a mark in the wrong colour.
        protectionColour_[size_t(c)] = ModAmpMonitor::ProtectionGrey;
    }
    // Each reset button passes ResetClick the code of its row: 4 here, 1 for current, 2 for power,
    // 0 for VAC and 255 for all. The codes do not follow the row order, so a row that is moved
    // must keep its own.
    connect(Button(maxRow, "UCBtnOutLev", 5610, 30, 645, QStringLiteral("Reset"), ButtonGrey), &UCButtonLight::Click, this,
            [] { ModAmpMonitor::ResetClick(4); });

    QFrame* minMax = RowFrame(5640, QString());
    Caption(minMax, QStringLiteral("Min"), 3480, 60, 765)->setAlignment(Qt::AlignHCenter);
    Caption(minMax, QStringLiteral("Max"), 4740, 60, 765)->setAlignment(Qt::AlignHCenter);
    QFrame* curRow = RowFrame(6000, QStringLiteral("Input Current [A]"));
    curActual_ = Value(curRow, 2310, QStringLiteral("LabelTotalCurActual"));
    curMax_ = Value(curRow, 4740, QStringLiteral("LabelTotalCurMax"));
    connect(Button(curRow, "UCBtnInpCur", 5610, 30, 645, QStringLiteral("Reset"), ButtonGrey), &UCButtonLight::Click, this,
            [] { ModAmpMonitor::ResetClick(1); });
    QFrame* powerRow = RowFrame(6360, QStringLiteral("Input Power [Watt]"));
    powerActual_ = Value(powerRow, 2310, QStringLiteral("LabelTotalPowerActual"));
    powerMax_ = Value(powerRow, 4740, QStringLiteral("LabelTotalPowerMax"));
    connect(Button(powerRow, "UCBtnInpPower", 5610, 30, 645, QStringLiteral("Reset"), ButtonGrey), &UCButtonLight::Click, this,
            [] { ModAmpMonitor::ResetClick(2); });
    QFrame* vacRow = RowFrame(6720, QStringLiteral("VAC [Vrms]"));
    vac_ = Value(vacRow, 2310, QStringLiteral("LabelVAC12"));
    vacMin_ = Value(vacRow, 3480, QStringLiteral("LabelVAC12Min"));
    vacMax_ = Value(vacRow, 4740, QStringLiteral("LabelVAC12Max"));
    connect(Button(vacRow, "UCBtnVac", 5610, 30, 645, QStringLiteral("Reset"), ButtonGrey), &UCButtonLight::Click, this,
            [] { ModAmpMonitor::ResetClick(0); });
    QFrame* pfRow = RowFrame(7080, QStringLiteral("Power Factor"));
    pf_ = Value(pfRow, 2310, QStringLiteral("LabelPFTotal"));
    QFrame* allRow = RowFrame(7500, QStringLiteral("Reset All Min/Max"));
    connect(Button(allRow, "UCBtnRstAll", 5610, 30, 645, QStringLiteral("Reset"), ButtonGrey), &UCButtonLight::Click, this,
            [] { ModAmpMonitor::ResetClick(255); });
    QFrame* plotRow = RowFrame(7920, QStringLiteral("Plots"));
    viewButton_ = Button(plotRow, "UCBtnPlot", 5610, 30, 645, QStringLiteral("View"), ButtonGrey);
    connect(viewButton_, &UCButtonLight::Click, this, [] { ModAmpMonitor::ViewClick(); });
    QFrame* railRow = RowFrame(8610, QStringLiteral("VRail [Vrms]"));
    QFrame* railMinRow = RowFrame(9030, QStringLiteral("VRail Min [Vrms]"));
    QFrame* railMaxRow = RowFrame(9480, QStringLiteral("VRail Max [Vrms]"));
    for (int i = 0; i < 2; ++i) {
        const QString n = QString::number(i);
        rails_[size_t(i)] = Value(railRow, Columns[size_t(i)], QStringLiteral("LabelVRails") + n);
        railsMin_[size_t(i)] = Value(railMinRow, Columns[size_t(i)], QStringLiteral("LabelVRailsMin") + n);
        railsMax_[size_t(i)] = Value(railMaxRow, Columns[size_t(i)], QStringLiteral("LabelVRailsMax") + n);
    }
    // Has to stay last: Load calls back into this object while the constructor still runs, and
    // those calls use the list, the title and the value labels made above. The registration_
    // member is initialised before the constructor body, so the view is already registered with
    // ModAmpMonitor::Window by now.
    ModAmpMonitor::Load();
}

FrmAmpMonitor::~FrmAmpMonitor() = default;

FrmAmpMonitor* FrmAmpMonitor::Instance()
{
    return OpenWindow.data();
}

// Whatever is put in the frame is placed relative to the frame, not to the window. An empty title
// gives a bare frame, which the rows of column headings use.
QFrame* FrmAmpMonitor::RowFrame(int top, const QString& title)
{
    auto* frame = new QFrame(this);
    frame->setGeometry(Twips::Rect(60, top, 6345, 345));
    frame->setFrameShape(QFrame::StyledPanel);
    if (!title.isEmpty())
        Caption(frame, title, 60, 60, 2200);
    return frame;
}

// The object name is the key LabelText searches by, so it must be unique within the window.
// Callers that make one label per column append the column index for that, as in LabelOutLevel0 to
// LabelOutLevel3.
QLabel* FrmAmpMonitor::Value(QWidget* row, int left, const QString& name)
{
    auto* l = new QLabel(QStringLiteral("0.0"), row);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignCenter);
    l->setFont(ControlLook::SansFont(8.25, true));
    l->setGeometry(Twips::Rect(left, 60, 765, 225));
    return l;
}

UCButtonLight* FrmAmpMonitor::Button(QWidget* parent, const char* name, int left, int top, int width, const QString& caption,
                                     uint32_t back)
{
    auto* b = new UCButtonLight(parent);
    b->setObjectName(QLatin1String(name));
    // In a row's frame the button stands clear of the frame's lines.
    const bool inRow = parent != this;
    // A row frame is 345 high. With top 30 the button starts at 45 and, being 255 high, ends at
    // 300, which leaves 45 free above and below.
    b->move(Twips::ToPixels(left), Twips::ToPixels(inRow ? top + 15 : top));
    b->Initialize(caption, 8, QString(), 0, back, 0x000000, true, inRow ? 255 : 285, width);
    return b;
}

// Writes only a changed text, so a refresh with the same values causes no layout or repaint work.
void FrmAmpMonitor::SetText(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
}

QString FrmAmpMonitor::LabelText(const QString& name) const
{
    // findChild descends into the row frames as well. An unknown name gives an empty string, which
    // a caller cannot tell from a label that is empty.
    const auto* l = findChild<QLabel*>(name);
    return l ? l->text() : QString();
}

void FrmAmpMonitor::ShowValues(const ModAmpMonitor::PanelTexts& t)
{
    for (size_t c = 0; c < 4; ++c) {
        SetText(outLevel_[c], t.OutLevel[c]);
        SetText(maxOutLevel_[c], t.MaxOutLevel[c]);
        SetText(crest_[c], t.CrestFactor[c]);
    }
    SetText(curActual_, t.TotalCurActual);
    SetText(curMax_, t.TotalCurMax);
    SetText(powerActual_, t.TotalPowerActual);
    SetText(powerMax_, t.TotalPowerMax);
    SetText(vac_, t.VAC12);
    SetText(vacMin_, t.VAC12Min);
    SetText(vacMax_, t.VAC12Max);
    SetText(pf_, t.PFTotal);
    for (size_t i = 0; i < 2; ++i) {
        SetText(rails_[i], t.VRails[i]);
        SetText(railsMin_[i], t.VRailsMin[i]);
        SetText(railsMax_[i], t.VRailsMax[i]);
    }
}

void FrmAmpMonitor::ShowTemperatures(const ModAmpMonitor::TemperatureMarks& marks)
{
    for (size_t c = 0; c < 4; ++c) {
        SetText(temperature_[c], marks.Temperature[c]);
        // The background is set again only when the colour changes, and the stored copy moves with
        // it; updating one without the other would make later comparisons wrong.
        if (protectionColour_[c] != marks.ProtectionColour[c]) {
            protectionColour_[c] = marks.ProtectionColour[c];
            ControlLook::SetBackground(protection_[c], marks.ProtectionColour[c]);
        }
    }
}

void FrmAmpMonitor::ShowChannels34(bool shown)
{
    // Indexes 2 and 3 are the third and fourth channel. isHidden() tells whether the widget itself
    // is hidden, while isVisible() would be false for every child until the window is shown, so
    // this test also works during construction. A widget is touched only when its state is the
    // opposite of the wanted one.
    for (size_t c = 2; c < 4; ++c) {
        for (QWidget* w : std::initializer_list<QWidget*>{channelHeads_[c], outLevel_[c], maxOutLevel_[c], crest_[c],
                                                          temperature_[c], protection_[c]})
            if (w->isHidden() == shown)
                w->setVisible(shown);
    }
}

void FrmAmpMonitor::ShowTitle(const QString& title)
{
    // A long device name would push the unique ID out of the line: the title drops to the
    // regular weight first; what still does not fit runs on to the label's edge, which cuts it
    // (the tip keeps it whole).
    if (title_->toolTip() == title)
        return;
    // Measured in bold each time, so a short title gets its bold weight back after a long one has
    // dropped it.
    QFont font = ControlLook::SansFont(8.25, true);
    if (QFontMetrics(font).horizontalAdvance(title) > title_->width())
        font.setBold(false);
    title_->setFont(font);
    SetText(title_, title);
    ControlLook::SetPlainToolTip(title_, title);
}

void FrmAmpMonitor::AddRow(int16_t slot, bool enabled, const QString& name, const QString& ip, const QString& uniqueId,
                           bool online)
{
    list_->addList(slot, enabled, name, ip, uniqueId, online);
}

// ModAmpMonitor passes name and IP in text, and status and enable in value; the other argument is
// then only a filler.
void FrmAmpMonitor::ChangeRow(int16_t slot, int field, const QString& text, bool value)
{
    list_->changeListItem(slot, int16_t(field), text, value);
}

void FrmAmpMonitor::RemoveRow(int16_t slot) { list_->RemoveListItem(slot); }
void FrmAmpMonitor::RefreshList() { list_->RefreshList(); }
void FrmAmpMonitor::SelectRow(int16_t slot) { list_->SelectItem(slot); }
ModAmpMonitor::RowState FrmAmpMonitor::Row(int16_t slot) const { return list_->Row(slot); }

void FrmAmpMonitor::LightViewButton(bool lit)
{
    viewButton_->eStatus(lit ? 1 : 0, QStringLiteral("View"));
}

// close() delivers the close event at once, so ModAmpMonitor::Unload has run by the time this
// returns; the deletion itself waits for the event loop.
void FrmAmpMonitor::CloseWindow()
{
    close();
}

void FrmAmpMonitor::closeEvent(QCloseEvent* event)
{
    ModAmpMonitor::Unload();
    event->accept();
}
