/*
 * Routes each box and dialog request to the one installed provider, and supplies a fixed answer
 * when there is none or the unattended flag is set. The public functions ask Answering() first and
 * may then adjust the provider's reply: FileDialog adds a missing extension, CustomMsgBox replaces
 * a button number out of range. Scripted objects link back through previous_, so nested ones must
 * be destroyed in reverse order of construction.
 */
#include "platform/Dialogs.h"

#include "platform/ModuleState.h"

#include <QFileInfo>

namespace Dialogs {

namespace {

// Not owned: nothing here deletes it, so a provider must stay alive until another one is set.
Provider* installed = nullptr;
bool unattended = false;

// The provider that answers now: none while nobody is there to answer.
Provider* Answering()
{
    return unattended ? nullptr : installed;
}

// The answer a box gets when nobody can be asked: the safe choice of its button set.
int DefaultAnswer(int style)
{
    // The low three bits hold the button set: YesNo | Question is 36, and 36 & 7 is 4, so the
    // answer is No.
    return (style & 7) == YesNo ? No : Ok;
}

} // namespace

void SetProvider(Provider* provider)
{
    installed = provider;
}

Provider* CurrentProvider()
{
    // Gives the provider even while unattended, when Answering() withholds it.
    return installed;
}

void SetUnattended(bool on)
{
    unattended = on;
}

bool Unattended()
{
    return unattended;
}

void Reset()
{
    unattended = false;
}

int MsgBox(const QString& text, int style, const QString& title)
{
    Provider* provider = Answering();
    if (!provider)
        return DefaultAnswer(style);
    return provider->message(MessageRequest{text, style, title});
}

QString SaveExtension(const FileRequest& request)
{
    if (!request.save)
        return QString();
    // One filter entry makes exactly two parts: "AEQ IR (*.Air)|*.air" leads to "air", while a
    // second entry would make four.
    const QStringList parts = request.filter.split(QLatin1Char('|'));
    if (parts.size() != 2)
        return QString();
    const QString pattern = parts[1].trimmed();
    if (!pattern.startsWith(QLatin1String("*.")) || pattern.contains(QLatin1Char(';')))
        return QString();
    // "*.tar.gz" leaves "tar.gz" here, which the test for an inner dot refuses.
    const QString extension = pattern.mid(2);
    if (extension.isEmpty() || extension.contains(QLatin1Char('*')) || extension.contains(QLatin1Char('?'))
        || extension.contains(QLatin1Char('.')))
        return QString();
    return extension;
}

std::optional<FileChoice> FileDialog(const FileRequest& request)
{
    Provider* provider = Answering();
    if (!provider)
        return std::nullopt;
    std::optional<FileChoice> choice = provider->file(request);
    const QString extension = SaveExtension(request);
    // as the widget dialog adds it: to "roomA", not to "room.v2", which has an extension of its own
    if (choice && !extension.isEmpty() && !choice->fileName.isEmpty() && QFileInfo(choice->fileName).suffix().isEmpty()) {
        // Both fields get the same ending, so fileName stays the name part of fullPath.
        const QString added = QLatin1Char('.') + extension;
        choice->fullPath += added;
        choice->fileName += added;
    }
    return choice;
}

int CustomMsgBox(const QString& text, const QString& title, const QString& caption1, const QString& caption2,
                 const QString& caption3, int style, int closeAnswer)
{
    // The mask clears the button bits and keeps the icon: 52 (YesNo | Exclamation) becomes 48.
    CustomRequest request{text, title, {caption1}, style & ~7, closeAnswer};
    if (!caption3.isEmpty())
        request.captions << caption2 << caption3;
    else if (!caption2.isEmpty())
        request.captions << caption2;
    Provider* provider = Answering();
    if (!provider)
        return closeAnswer;
    const int answer = provider->custom(request);
    // An answer that matches no button, such as 6 for a box with two captions, counts as closing
    // the box.
    return answer >= 1 && answer <= request.captions.size() ? answer : closeAnswer;
}

std::optional<uint32_t> ColourDialog(const QString& title, uint32_t current)
{
    Provider* provider = Answering();
    if (!provider)
        return std::nullopt;
    return provider->colour(title, current);
}

// The initialiser saves the old provider before the body overwrites installed.
Scripted::Scripted() : previous_(installed)
{
    installed = this;
}

Scripted::~Scripted()
{
    installed = previous_;
}

int Scripted::message(const MessageRequest& request)
{
    // Recorded before an answer is looked for, so a box met with an empty queue is listed too.
    shown.push_back(request);
    if (answers.empty())
        return DefaultAnswer(request.style);
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<FileChoice> Scripted::file(const FileRequest& request)
{
    fileRequests.push_back(request);
    if (files.empty())
        return std::nullopt;
    const bool chosen = files.front().has_value();
    // Copied out first, because pop_front() destroys the element.
    const FileChoice choice = chosen ? *files.front() : FileChoice{};
    files.pop_front();
    if (!chosen)
        return std::nullopt;
    return choice;
}

int Scripted::custom(const CustomRequest& request)
{
    customShown.push_back(request);
    // Listed as a plain message as well, so texts() keeps custom boxes in sequence with the
    // others; both kinds draw on the same answers queue.
    shown.push_back(MessageRequest{request.text, request.style, request.title});
    if (answers.empty())
        return request.closeAnswer;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<uint32_t> Scripted::colour(const QString&, uint32_t)
{
    // An empty queue and a queued nullopt both read as cancelled, but the queued one is used up.
    if (colours.empty())
        return std::nullopt;
    const std::optional<uint32_t> answer = colours.front();
    colours.pop_front();
    return answer;
}

QStringList Scripted::texts() const
{
    QStringList list;
    for (const auto& request : shown)
        list << request.text;
    return list;
}

} // namespace Dialogs

QTA_MODULE_RESET(Dialogs);
