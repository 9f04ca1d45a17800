// Subsystems that are not built yet are reached through the functions their callers need,
// under the subsystem's own module name and folder, each doing the least its neighbours rely
// on. Every such function is one row of the table below (function, owning subsystem), and so
// is every window view that no window registers yet. The placeholder test prints the table, so
// nobody takes a row for a built part.
//
// Building a subsystem fills its functions in place (no caller changes) and deletes their rows;
// a test that checked a row's calls then checks the real effect instead. A placeholder function
// reports each call with Reached(), so tests can see that logic reaches it with the right
// arguments.
#pragma once

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

// X(id, "Module::Function", subsystem) for a placeholder function, V(id, "window", subsystem) for
// a view interface whose window is not built yet.
// Every subsystem is built: the table is empty.
#define QTA_PLACEHOLDERS(X, V)

namespace Placeholders {

#define QTA_PLACEHOLDER_ID(id, name, subsystem) id,
enum class Id : uint16_t { QTA_PLACEHOLDERS(QTA_PLACEHOLDER_ID, QTA_PLACEHOLDER_ID) };
#undef QTA_PLACEHOLDER_ID

enum class Kind : uint8_t {
    Function,   // a placeholder function
    View,       // a view interface no window registers yet (name: its window)
};

struct Row {
    Id id;
    const char* name;
    int subsystem;
    Kind kind;
};

std::span<const Row> Table();
const Row& RowOf(Id id);

// One call of a placeholder function with its arguments (numbers, and a text where it takes one).
struct Reach {
    Id id;
    std::vector<int> args;
    QString text;
};
void Reached(Id id, std::initializer_list<int> args = {}, const QString& text = QString());
const std::vector<Reach>& Log();
int Count(Id id);
std::vector<std::vector<int>> ArgsOf(Id id);

// The log emptied.
void Reset();

} // namespace Placeholders
