// STAND-INS: the shared controls the main window needs (push button, labelled combo and
// combo, up/down field, vertical scroll bar, vertical caption strip, file list) are being
// built in the controls' own issue. Until they land, the window uses these plain stand-ins,
// which carry the members the window calls with the controls' names (Initialize, eStatus,
// cCaption, Inizialize, ucmValue ...). When a control lands, its stand-in here is deleted and
// the window uses the control; nothing else changes. The plot places are empty plots, filled
// by the plot controls' issues.
#pragma once

#include <QFrame>
#include <QString>
#include <QWidget>

class QLabel;
class QScrollBar;
class QSpinBox;
class QListWidget;

// UCButton: a push button with an active (status 1) and an inactive look.
class StandInButton : public QWidget {
    Q_OBJECT
public:
    explicit StandInButton(QWidget* parent = nullptr);
    void Initialize(const QString& caption, int fontSize, const QString& toolTip, int status, unsigned back,
                    unsigned text, bool enabled, int heightTwips, int widthTwips);
    void eStatus(int status, const QString& caption);
    void eEnabled(bool enabled);
    int status() const { return status_; }
    QString caption() const { return caption_; }
    bool myEnable = true;

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString caption_;
    int status_ = 0;
    int fontSize_ = 10;
};

// UCComboLabel / UCCombo: a caption in a field with a drop-down mark.
class StandInCombo : public QWidget {
    Q_OBJECT
public:
    StandInCombo(bool withArrow, QWidget* parent = nullptr);
    void Initialize(const QString& caption, int fontSize, const QString& toolTip, unsigned back, unsigned text,
                    bool enabled, int heightTwips, int widthTwips);
    void cCaption(const QString& caption);
    void Center(int value) { center_ = value; update(); }
    QString caption() const { return caption_; }

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString caption_;
    unsigned back_ = 0x181818;
    unsigned text_ = 0xC0C0C0;
    int fontSize_ = 10;
    int center_ = 0;
    bool arrow_ = true;
};

// UCUpDown: a value with up and down buttons.
class StandInUpDown : public QWidget {
    Q_OBJECT
public:
    explicit StandInUpDown(QWidget* parent = nullptr);
    void Inizialize(int minimum, int maximum, int value, bool enabled, int widthTwips, int heightTwips);
    void SetValues(int value);
    int UpDownVal() const;
    int minimum() const;
    int maximum() const;

signals:
    void UpDownClick(int decrIncr, int value);

private:
    QSpinBox* spin_;
};

// UCvScroll: the vertical scroll bar of a panel column.
class StandInScroll : public QWidget {
    Q_OBJECT
public:
    explicit StandInScroll(QWidget* parent = nullptr);
    void SetRange(int value, int maximum);     // ucmValue, ucmMax
    int ucmValue() const;
    int ucmMax() const;

signals:
    void ValueChanged(int value);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QScrollBar* bar_;
    bool setting_ = false;
};

// UCVerticalPic: a vertical title strip with a rotated caption, highlighted or plain.
class StandInVerticalPic : public QWidget {
    Q_OBJECT
public:
    explicit StandInVerticalPic(QWidget* parent = nullptr);
    void SetCaption(const QString& caption);
    void SelectPic(bool selected);
    bool selected() const { return selected_; }

signals:
    void SelectedPic(int status);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString caption_;
    bool selected_ = false;
};

// GridTabFile: the list of a session's stored corrections.
class StandInFileList : public QWidget {
    Q_OBJECT
public:
    explicit StandInFileList(QWidget* parent = nullptr);
    void InitGrid(int highestRow, bool editing);
    void AddAllRowUsed(int row, const QString& name, bool checked, bool enabled, bool selected);
    void FinishAdd();
    void ChangeVScroll(int step);
    int rows() const;

private:
    QListWidget* list_;
};

// A plot of the pages (UCPlotCalcolate, UCPlotMisure, UCPlotListen, UCPlotVerify): an empty
// plot area until the plot controls are built.
class PlotPlace : public QFrame {
    Q_OBJECT
public:
    PlotPlace(const QString& family, int index, QWidget* parent = nullptr);
    void hideLabelShowAxis() { readoutShown_ = false; }
    void MenuPlotType(int plotType) { plotType_ = plotType; update(); }
    int plotType() const { return plotType_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString family_;
    int index_ = 0;
    int plotType_ = 1;
    bool readoutShown_ = false;
};
