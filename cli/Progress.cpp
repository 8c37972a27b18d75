#include "Progress.h"

#include "Console.h"
#include "Text.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace velmora::cli {

namespace {
constexpr auto kQuietSpell = std::chrono::seconds(1);
constexpr auto kRedraw = std::chrono::milliseconds(100);
constexpr std::size_t kNameRoom = 60; // the name's last characters, so the line fits
} // namespace

Progress::Progress(bool quiet) : enabled_(!quiet && isatty(STDERR_FILENO)) {}

void Progress::Begin(std::size_t total)
{
    total_ = total;
    start_ = Clock::now();
}

void Progress::At(std::size_t done, std::string_view name)
{
    if (!enabled_)
        return;
    const auto now = Clock::now();
    if (now - start_ < kQuietSpell || (shown_ && now - drawn_ < kRedraw))
        return;
    std::string shown = ShowName(name);
    if (shown.size() > kNameRoom) {
        std::size_t cut = shown.size() - kNameRoom;
        while (cut < shown.size() && (std::uint8_t(shown[cut]) & 0xC0) == 0x80)
            ++cut; // not inside a UTF-8 sequence
        shown = "..." + shown.substr(cut);
    }
    PutText(stderr, "\r\033[K" + std::to_string(done) + "/" + std::to_string(total_) + " " + shown);
    std::fflush(stderr);
    shown_ = true;
    drawn_ = now;
}

void Progress::Clear()
{
    if (!shown_)
        return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    shown_ = false;
}

} // namespace velmora::cli
