// What both faces of the form layer share.

#include "Forms.h"

// A placeholder whose number has no argument stays as typed: with two arguments, "%3" comes out as
// "%3". Text put in is not scanned again, so an argument that itself holds "%1" survives
// unchanged.
std::string Fill(const std::string& pattern, std::initializer_list<std::string> args)
{
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        const std::size_t number = std::size_t(next - '0');
        if (pattern[i] == '%' && next >= '1' && next <= '9' && number <= args.size()) {
            text += *(args.begin() + (number - 1));
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

std::string Joined(const std::vector<std::string>& parts, const std::string& separator)
{
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? std::string() : separator) + parts[i];
    return text;
}

void TApplication::Release()
{
    // The form goes while Application still points here, so code that runs during its destruction
    // can still reach the application.
    mainForm_.reset();
    if (Application == this)
        Application = nullptr;
}

int TApplication::Run()
{
    if (mainForm_) {
        mainForm_->CentreOnScreen();
        mainForm_->Show();
    }
    return Loop();
}
