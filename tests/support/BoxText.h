#pragma once
// A code as the window's box shows it.

#include "FourCC.h"

#include <optional>
#include <string>

namespace fixtures {

// Empty for a field the file lacks.
inline std::string BoxText(const std::optional<velmora::FourCC>& code)
{
    return code ? velmora::CodeToText(*code) : "";
}

} // namespace fixtures
