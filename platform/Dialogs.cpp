#include "platform/Dialogs.h"

namespace Dialogs {

namespace {

Provider* installed = nullptr;

// The answer a box gets when nobody can be asked: the safe choice of its button set.
int DefaultAnswer(int style)
{
    return (style & 7) == YesNo ? No : Ok;
}

} // namespace

void SetProvider(Provider* provider)
{
    installed = provider;
}

Provider* CurrentProvider()
{
    return installed;
}

int MsgBox(const QString& text, int style, const QString& title)
{
    if (!installed)
        return DefaultAnswer(style);
    return installed->message(MessageRequest{text, style, title});
}

std::optional<FileChoice> FileDialog(const FileRequest& request)
{
    if (!installed)
        return std::nullopt;
    return installed->file(request);
}

int CustomMsgBox(const QString& text, const QString& title, const QString& caption1, const QString& caption2,
                 const QString& caption3, int style, int closeAnswer)
{
    CustomRequest request{text, title, {caption1}, style & ~7, closeAnswer};
    if (!caption3.isEmpty())
        request.captions << caption2 << caption3;
    else if (!caption2.isEmpty())
        request.captions << caption2;
    if (!installed)
        return closeAnswer;
    const int answer = installed->custom(request);
    return answer >= 1 && answer <= request.captions.size() ? answer : closeAnswer;
}

std::optional<uint32_t> ColourDialog(const QString& title, uint32_t current)
{
    if (!installed)
        return std::nullopt;
    return installed->colour(title, current);
}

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
    const FileChoice choice = chosen ? *files.front() : FileChoice{};
    files.pop_front();
    if (!chosen)
        return std::nullopt;
    return choice;
}

int Scripted::custom(const CustomRequest& request)
{
    customShown.push_back(request);
    shown.push_back(MessageRequest{request.text, request.style, request.title});
    if (answers.empty())
        return request.closeAnswer;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<uint32_t> Scripted::colour(const QString&, uint32_t)
{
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
