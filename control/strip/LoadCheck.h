// The load check (FrmSysCheck's logic): the amplifier measures the load impedance of the chosen
// outputs 1..4 with command 43 (start, poll while running, fetch the results). A reply is read
// only after an exchange that succeeded: a failed one stops the check and says so, instead of
// reading the last reply of another command.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

class LoadCheck {
public:
    enum class Step { Idle, Started, Running, Done, Failed, AlreadyRunning, Offline };

    // Output i's button: toggles its bit of the selection (output 1 alone at the start).
    void ToggleOutput(int i);
    bool Selected(int i) const { return ((selection_ >> i) & 1) != 0; }
    int Selection() const { return selection_; }

    // START: command 43 [0, selection]; Started when the amplifier took it, Idle when another
    // exchange was running (nothing sent).
    Step Start(int16_t device);
    // One timer tick while running: command 43 [1], then [2] for the results once done.
    Step Poll(int16_t device);
    bool Running() const { return running_; }

    // The result text of output i ("8", "30", "No Measured"), empty until measured.
    QString Result(int i) const { return results_[size_t(i)]; }
    // The impedance text of a result word: bit 7 of hi set, ((hi & 127) x 256 + lo) / 10.
    static QString ImpedanceText(uint8_t hi, uint8_t lo);

private:
    int selection_ = 1;
    bool running_ = false;
    std::array<QString, 4> results_;
};
