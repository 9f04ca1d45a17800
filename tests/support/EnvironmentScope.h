// Environment variables set for a while: each variable's earlier value (or its absence) comes
// back when the scope ends, or earlier with Restore.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>
#include <utility>
#include <vector>

class EnvironmentScope {
public:
    EnvironmentScope() = default;
    ~EnvironmentScope() { Restore(); }
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;

    void Set(const char* name, const QByteArray& value)
    {
        bool kept = false;
        for (const auto& [n, v] : saved_)
            kept = kept || n == name;
        if (!kept)
            saved_.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt);
        qputenv(name, value);
    }
    void Restore()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                qputenv(it->first.constData(), *it->second);
            else
                qunsetenv(it->first.constData());
        }
        saved_.clear();
    }

private:
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> saved_;
};
