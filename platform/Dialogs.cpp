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

QStringList Scripted::texts() const
{
    QStringList list;
    for (const auto& request : shown)
        list << request.text;
    return list;
}

} // namespace Dialogs
