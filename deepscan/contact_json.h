#pragma once
// A rebuilt contact as one line of JSON (no line end), with the fields in a
// fixed order; unknown values are null or an empty list.
#include <string>

#include "deepscan/rebuilt_contact.h"

namespace cdv::deep {

std::string ContactJson(const RebuiltContact& contact);

// A JSON string literal: quotes, backslash and control characters escaped,
// UTF-8 passed through.
void AppendJsonString(std::string& out, const std::string& text);

}  // namespace cdv::deep
