#pragma once
// The sentences a user reads about a failure, made in this one place from
// its step, its reason and whether the file changed: the CLI prints them in
// English, the window renders them with its translations of the templates.

#include "Result.h"
#include "Words.h"

#include <optional>
#include <string>

namespace velmora {

// "Could not open "/a/b.avi"."; none for a failure of no step.
std::optional<Words> HeadlineWords(const Failure& failure);

// The reason as a sentence: "The reason: Permission denied." or the loader's own.
Words ReasonSentence(const Failure& failure);

// Whether the file changed: the Unchanged or the MaybeDamaged sentence.
Words ChangeSentence(const Failure& failure);

// The reason as it was given, without "The reason:": "Permission denied".
std::string ReasonOf(const Failure& failure, const Wording& wording = Wording{});

// The whole text of a message box: headline, reason, and whether the file changed.
std::string FailureMessage(const Failure& failure, const Wording& wording = Wording{});

} // namespace velmora
