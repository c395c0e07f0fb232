// Byte strings in the tests: a comparison whose mismatch shows both sides as hex dumps,
// and the text of a view of bytes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "short_string.h"
#include "test_util.h"

namespace testing_util {

inline testing::AssertionResult SameBytes(std::string_view got, std::string_view want) {
  if (got == want) return testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  return testing::AssertionFailure() << "first difference at byte " << at << " (got " << got.size()
                                     << " bytes, want " << want.size() << ")\ngot:\n"
                                     << Hex(std::string(got)) << "\nwant:\n"
                                     << Hex(std::string(want));
}

inline std::string Str(dos::Bytes b) {
  return std::string(dos::AsChars(b));
}

}  // namespace testing_util
