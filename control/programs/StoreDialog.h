// The store and recall window's logic: the list of the 50 program memories, the store of the
// live program under a name (with the overwrite lock and, for an administrator, the program's
// function locks and program password) and the recall of a memory with the re-read of what
// the recall changed. The window only shows what this holds and forwards its events.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

class StoreDialog {
public:
    enum class Mode { Recall = 0, Store = 1 };
    // What a press of the job button led to: the window stays open or closes.
    enum class Outcome { Stay, Close };

    // What the window shows while a job runs.
    class View {
    public:
        virtual ~View() = default;
        virtual void ShowProgress(int value, int maximum) {}
        virtual void ShowRecallWait() {}
    };

    StoreDialog(int16_t device, Mode mode, View* view = nullptr);

    int16_t device() const { return device_; }
    Mode mode() const { return mode_; }
    bool admin() const { return admin_; }
    bool online() const;
    QString caption() const;

    // ---- List, target and name ----
    QStringList Entries() const;                  // "01: NAME" .. "50: NAME"
    int selected() const { return selected_; }
    void Select(int n);                            // list or position combo
    void CopyNameOf(int n);                        // double click
    QString name;                                  // the name field
    bool lockLabelShown() const;                   // "Locked Program"
    int16_t lockBox = 0;                           // NOT OVERWRITABLE PROGRAM (administrator)
    // The name field's key filter: false when the key was refused (the field is emptied).
    bool NameKeyAccepted(int16_t keyCode);
    void NameChanged();

    // ---- Lock section (administrator, store mode) ----
    int lockPanelState() const { return lockState_; }
    std::array<int16_t, 16> lockBoxes{};           // function lock bits
    bool lockBoxesEnabled() const { return lockState_ == 0 || lockState_ == 2; }
    int16_t useAdminPassword = 0;                  // USE ADMIN PASSWORD
    QString password;                              // state 0 field
    QString programPassword;                       // state 1 field
    QString newPassword;                           // state 3 field
    std::array<int16_t, 6> pendingPassword{};
    void UseAdminPasswordClicked();
    void PasswordEntered();                        // Enter in the state 0 field
    void ProgramPasswordEntered();                 // Enter in the state 1 field
    void NewPasswordEntered();                     // Enter in the state 3 field
    void NewPasswordLostFocus();
    void ChangePassword();                         // CHANGE PASSWORD

    // ---- The job ----
    Outcome Execute();
    // The store and the recall themselves; false when a transaction failed. readBack: the
    // recalled settings were all read back from the amplifier.
    bool StoreProgram(int n, const QString& text, std::optional<uint8_t> overwriteFlag);
    bool RecallProgram(int n, bool& readBack);

    // The password rule: six codes, or nothing after its message.
    static std::optional<std::array<int16_t, 6>> CheckPassword(const QString& text, bool emptyAllowed = false);

private:
    void OpenLockSection();
    void LoadLockBoxes();
    bool PrepareLocks();
    void WriteLocks();
    Outcome ExecuteStore();
    Outcome ExecuteRecall();
    // A failed store's message (which memory, under which name); the window closes.
    Outcome StoreFailed(int n);
    static QString MemoryText(int n, const QString& programName);

    int16_t device_;
    Mode mode_;
    View* view_;
    bool admin_ = false;
    int selected_ = 0;
    int lockState_ = 0;
};
