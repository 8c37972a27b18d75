#pragma once
// Files done of the total and the current name, on standard error, for a
// batch that takes longer than about a second on a terminal.

#include <chrono>
#include <cstddef>
#include <string_view>

namespace velmora::cli {

class Progress {
public:
    // Off when standard error is not a terminal or when asked to be quiet.
    explicit Progress(bool quiet);

    void Begin(std::size_t total);
    // Before the file `name`, the `done`th of the total, is worked on.
    void At(std::size_t done, std::string_view name);
    // Wipes the line so that another line can be printed.
    void Clear();

private:
    using Clock = std::chrono::steady_clock;
    bool enabled_ = false;
    bool shown_ = false;
    std::size_t total_ = 0;
    Clock::time_point start_, drawn_;
};

} // namespace velmora::cli
