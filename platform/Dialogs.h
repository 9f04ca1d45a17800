// Message boxes and file dialogs of both programs go through this one interface, so that the
// logic modules never touch widgets and tests can answer every box without blocking.
// Styles and answers keep the values the programs were written against (OK 1, Yes 6, No 7).
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <cstdint>
#include <optional>
#include <vector>

namespace Dialogs {

// Button and icon bits of a message box; combine one button set with one icon.
enum MsgStyle : int {
    OkOnly = 0,
    YesNo = 4,
    Critical = 16,
    Question = 32,
    Exclamation = 48,
    Information = 64,
};

enum MsgAnswer : int { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

struct MessageRequest {
    QString text;
    int style = OkOnly;
    QString title;
};

// A box whose one, two or three buttons carry the caller's captions, left to right; the
// answer is the number of the button pressed (1..3). A caption left empty after a given one
// still makes its button. Closing the box any other way answers closeAnswer.
struct CustomRequest {
    QString text;
    QString title;
    QStringList captions;       // 1 to 3
    int style = OkOnly;         // icon bits only
    int closeAnswer = 1;
};

struct FileRequest {
    bool save = false;          // save dialog (with overwrite prompt) or open dialog
    QString title;
    QString initialFolder;
    QString filter;             // "description (*.ext)|*.ext|..." as the callers write it
    QString fileName;           // proposed name
    int filterIndex = 0;        // entry of filter chosen at first, counted from 1 (0: the first)
};

struct FileChoice {
    QString fullPath;
    QString fileName;           // the name part of fullPath
};

class Provider {
public:
    virtual ~Provider() = default;
    virtual int message(const MessageRequest& request) = 0;
    virtual std::optional<FileChoice> file(const FileRequest& request) = 0;
    // Without a box of its own a provider answers as if it was closed.
    virtual int custom(const CustomRequest& request) { return request.closeAnswer; }
    // A colour (0x00BBGGRR) chosen starting from current; nothing when cancelled.
    virtual std::optional<uint32_t> colour(const QString& title, uint32_t current) { return std::nullopt; }
};

// The provider in force; the programs install the widget one at start, tests a Scripted one.
// With none installed, boxes are answered OK / No and file dialogs are cancelled.
void SetProvider(Provider* provider);
Provider* CurrentProvider();

// From the system's request to end the program on (a logout, a shutdown, `kill`) nobody is there
// to answer: every box and dialog is answered as closed at once, without being shown.
void SetUnattended(bool unattended);
bool Unattended();
// Attended again (the provider stays: it is swapped, not reset).
void Reset();

int MsgBox(const QString& text, int style = OkOnly, const QString& title = QString());
// A save dialog's answer ends in its filter's extension when the filter offers one kind of file
// ("AEQ IR (*.Air)|*.air"): a name typed with no extension of its own gets it, so the file is one
// the open dialog of that kind lists.
std::optional<FileChoice> FileDialog(const FileRequest& request);
// The extension (no dot) a save request adds to a name typed without one; empty when it adds none
// (an open request, a filter of several entries or patterns, a wildcard extension).
QString SaveExtension(const FileRequest& request);
// The custom-caption box: caption 3 given makes three buttons, else caption 2 two, else one.
int CustomMsgBox(const QString& text, const QString& title, const QString& caption1, const QString& caption2,
                 const QString& caption3, int style = OkOnly, int closeAnswer = 1);
// The colour dialog: the chosen colour (0x00BBGGRR), or nothing when cancelled.
std::optional<uint32_t> ColourDialog(const QString& title, uint32_t current);

// Answers boxes and file dialogs from queues and records every request, for tests.
// Installs itself for its lifetime and restores the previous provider afterwards.
class Scripted : public Provider {
public:
    Scripted();
    ~Scripted() override;
    Scripted(const Scripted&) = delete;
    Scripted& operator=(const Scripted&) = delete;

    std::deque<int> answers;                         // next message answers; empty: OK / No
                                                     // (custom boxes: their close answer)
    std::deque<std::optional<FileChoice>> files;     // next file answers; empty: cancelled
    std::vector<MessageRequest> shown;
    std::vector<FileRequest> fileRequests;
    std::vector<CustomRequest> customShown;
    std::deque<std::optional<uint32_t>> colours;     // next colour answers; empty: cancelled

    int message(const MessageRequest& request) override;
    std::optional<FileChoice> file(const FileRequest& request) override;
    int custom(const CustomRequest& request) override;
    std::optional<uint32_t> colour(const QString& title, uint32_t current) override;

    QStringList texts() const;                       // the texts shown, in order

private:
    Provider* previous_;
};

} // namespace Dialogs
