// The run-time error numbers: every OS error a run meets ends it with a number that the
// manual pages list, and each page lists them all, in its EXIT STATUS and its DIAGNOSTICS.
#include "runtime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

constexpr dos::Op kOps[] = {dos::Op::kOpen,    dos::Op::kCreate, dos::Op::kRead,
                            dos::Op::kEndTest, dos::Op::kWrite,  dos::Op::kClose};

TEST(RunTimeErrors, EveryOsErrorEndsWithAListedNumber) {
  for (int os_error = 0; os_error < 4096; ++os_error)
    for (dos::Op op : kOps)
      ASSERT_TRUE(dos::IsRunTimeError(dos::DosError(os_error, op)))
          << "OS error " << os_error << " at " << static_cast<unsigned>(op) << " gives "
          << dos::DosError(os_error, op);
}

// The three-digit numbers that a section of a manual page gives a paragraph of their own
// (".B 002"), Ctrl-Break's 255 left out.
std::set<int> Listed(const std::string& page, const std::string& section) {
  std::ifstream in(std::string(CYR_DOCS) + "/" + page);
  std::stringstream text;
  text << in.rdbuf();
  std::string all = text.str();
  std::size_t begin = all.find(".SH " + section + "\n");
  EXPECT_NE(begin, std::string::npos) << page << " has no " << section;
  std::size_t end = all.find("\n.SH ", begin + 1);
  std::string part = all.substr(begin, end == std::string::npos ? end : end - begin);
  std::set<int> numbers;
  std::regex number(R"(\n\.B ([0-9]{3})\n)");
  for (std::sregex_iterator it(part.begin(), part.end(), number), none; it != none; ++it)
    numbers.insert(std::stoi((*it)[1]));
  numbers.erase(255);
  return numbers;
}

TEST(RunTimeErrors, TheManualPagesListEachNumber) {
  const std::set<int> numbers(std::begin(dos::kRunTimeErrors), std::end(dos::kRunTimeErrors));
  for (const char* page : {"cyrout.1", "cyrin.1"})
    for (const char* section : {"EXIT STATUS", "DIAGNOSTICS"})
      EXPECT_EQ(Listed(page, section), numbers) << page << ", " << section;
}

}  // namespace
