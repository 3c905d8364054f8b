#pragma once
// A generated phone for the benchmarks: `contacts` contacts, 30 % deleted,
// seed 5, written once into <folder>/phone-<contacts>/ and reused.
#include <string>

namespace cdv {

// Path of its contacts2.db; exits the program when the generator fails.
std::string GeneratedPhone(const std::string& folder, int contacts);

}  // namespace cdv
