// The main of every GoogleTest program here, in place of GoogleTest's own: the skip rule of
// the shell tests for GTEST_SKIP. A skipped case also says "SKIPPED: <reason>", and ctest
// reports it as skipped; where CI is set (non-empty) it fails instead, since a CI machine
// that cannot run a case lacks something it must have.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool UnderCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && *ci != '\0';
}

// Under CI the process ends at the skip with exit code 1, before GoogleTest prints the
// "[  SKIPPED ]" line that ctest would take for a skip whatever the exit code.
class SkipRule : public testing::EmptyTestEventListener {
  // The name is kept here: GoogleTest holds its lock while it reports a result.
  void OnTestStart(const testing::TestInfo& test) override {
    name_ = std::string(test.test_suite_name()) + "." + test.name();
  }
  void OnTestPartResult(const testing::TestPartResult& result) override {
    if (!result.skipped()) return;
    if (!UnderCi()) {
      std::printf("SKIPPED: %s\n", result.message());
      return;
    }
    std::printf("FAILED: %s cannot run here, and under CI every test must: %s\n", name_.c_str(),
                result.message());
    std::fflush(stdout);
    std::_Exit(1);
  }
  std::string name_;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new SkipRule);
  return RUN_ALL_TESTS();
}
