#pragma once
// The window's words for a failure of the core: the core's sentences, each
// template in the user's language where a translation has it, and names as
// the window shows them.

#include "Sentences.h"

#include <QString>

namespace SentenceText {

// In English, exactly the core's FailureMessage().
QString Of(const velmora::Failure& failure);

// One sentence of the core's, as the window words it.
QString Of(const velmora::Sentence& words);

} // namespace SentenceText
