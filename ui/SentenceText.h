#pragma once
// The window's words for a failure of the core: the core's sentences, each
// template in the user's language where a translation has it, and names as
// the window shows them.

#include "Sentences.h"

#include <string>

namespace SentenceText {

// In English, exactly the core's FailureMessage().
std::string Of(const velmora::Failure& failure);

// One sentence of the core's, as the window words it.
std::string Of(const velmora::Sentence& words);

} // namespace SentenceText
