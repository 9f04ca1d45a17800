// The program locks editor (FrmExportProgram draws it): the lock bits and the program password an
// exported program file carries, chosen by the administrator before the channel editor saves
// the file. It sends nothing and changes no image; OK leaves its choice in
// ModPrograms::ExportSettings, which the program file save reads.
//
// States: 0 the program has no password; 1 it has one not typed here yet (a read-only view);
// 2 editable; 3 a new program password is being typed. The "USE ADMIN PASSOWORD" option starts
// unticked, so the administrator password only goes into a file that travels by explicit choice.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

class ProgramLocksEditor {
public:
    static constexpr int Bits = 16;
    // Lock boxes shown, top to bottom; the boxes of bits 8, 9, 13 and 14 are never shown.
    static constexpr std::array<int, 12> ShownBits{10, 7, 2, 3, 0, 1, 4, 5, 6, 12, 11, 15};
    static QString Caption(int bit);

    void Open(int16_t device);
    int16_t State() const { return state_; }
    int16_t Panel() const;                 // the panel in front: state 0 -> 3, 1 -> 0, 2 -> 1, 3 -> 2
    bool Ticked(int bit) const { return ticked_[size_t(bit)]; }
    bool BoxEnabled() const { return state_ != 1; }
    bool AdminOption() const { return adminOption_; }
    bool PasswordBoxShown() const { return !adminOption_; }    // Text2 and its label

    void Check1_Click(int bit);            // the box only recolours; the tick is the widget's
    void SetTicked(int bit, bool ticked);
    void CheckPwdAdmin_Click(bool ticked);
    // Enter in Text2 / Text4 (true: the typed password is kept) and in Text3 (true: unlocked).
    bool Text2_Enter(const QString& text);
    bool Text4_Enter(const QString& text);
    bool Text3_Enter(const QString& text);
    // What a box shows once it loses the focus: the kept codes, not what was typed.
    QString KeptText() const;
    void Text2_LostFocus();
    // LabelButton: 0 OK, 1 CANCEL, 2 CHANGE PASSWORD; true when the window closes.
    bool ButtonAction(int index, const QString& text2, const QString& text4);

    // "Please enter 6 characters" / "Symbol x not admitted." checks of Text2 and Text4.
    static bool VerifyPassword(const QString& text);
    // Empties the kept codes (the window closed).
    void Close();

private:
    void ShowLocks();
    void Keep(const QString& text);
    void KeepProgramPassword();

    int16_t device_ = 0;
    int16_t state_ = 0;
    bool adminOption_ = false;
    std::array<bool, Bits> ticked_{};
    std::array<uint8_t, 6> kept_{};
};
