// Helpers for comparing byte strings in the import filter's tests: a mismatch shows both
// sides as hex dumps.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "short_string.h"
#include "test_util.h"

namespace cyrin_test {

inline testing::AssertionResult SameBytes(std::string_view got, std::string_view want) {
  if (got == want) return testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  return testing::AssertionFailure() << "first difference at byte " << at << " (got " << got.size()
                                     << " bytes, want " << want.size() << ")\ngot:\n"
                                     << testing_util::Hex(std::string(got)) << "\nwant:\n"
                                     << testing_util::Hex(std::string(want));
}

inline std::string Str(dos::Bytes b) {
  return std::string(dos::AsChars(b));
}

}  // namespace cyrin_test
