#pragma once
// A generated phone for the benchmarks: `contacts` contacts, 30 % deleted,
// seed 5, written once into <folder>/phone-<contacts>/ and reused. With a
// `journal` mode (the generator's --journal, e.g. "wal-pending") it goes into
// <folder>/phone-<contacts>-<journal>/.
#include <string>

namespace cdv {

// Path of its contacts2.db; exits the program when the generator fails.
std::string GeneratedPhone(const std::string& folder, int contacts, const std::string& journal = std::string());

}  // namespace cdv
