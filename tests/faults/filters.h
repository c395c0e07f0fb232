// The two filters as the fault cases see them, a fixture that runs either of them in a
// directory of its own, and the checks that every case makes.
#pragma once

#include <gtest/gtest.h>

#include "fault_run.h"

namespace faults {

using testing_util::Hex;

// A filter and a realistic input for it, the input's name in the cases and the name of
// the output that the filter makes of it.
struct Filter {
  const char* name;
  std::string program;
  std::string input;
  std::string output;
  std::string sample;  // the bundled sample, which the cases repeat
};

inline void PrintTo(const Filter& f, std::ostream* os) {
  *os << f.name;
}

inline const Filter kCyrout{"cyrout", CYROUT_PATH, "in.tex", "output.tex",
                            ReadFile(EXAMPLES_DIR "/sample.tex")};
inline const Filter kCyrin{"cyrin", CYRIN_PATH, "in.txt", "insw.txt",
                           ReadFile(EXAMPLES_DIR "/letter.txt")};

class FilterTest : public testing::TestWithParam<Filter> {
 protected:
  const Filter& filter() const { return GetParam(); }

  // The sample, repeated to about the given size.
  std::string Document(std::size_t size = 24 * 1024) const {
    std::string doc;
    while (doc.size() < size) doc += filter().sample;
    return doc;
  }

  // The output of a complete run on doc, made in a directory of its own.
  std::string CompleteOutput(const std::string& doc) const {
    WorkDir clean;
    WriteFile(clean / filter().input, doc);
    Result r = Execute({filter().program, {filter().input}, clean.path()});
    EXPECT_EQ(r.exit_code, 0) << "the run without a fault";
    return ReadFile(clean / filter().output);
  }

  // The output's name for an input name, and for standard input.
  std::string OutputOf(const std::string& input) const {
    if (filter().output == "output.tex") return filter().output;
    fs::path p(input);
    return p.stem().string().substr(0, 6) + "sw" + p.extension().string();
  }
  std::string StandardOutputName() const {
    return filter().output == "output.tex" ? filter().output : "sw";
  }

  Child Here(std::vector<std::string> args) const { return {filter().program, args, dir.path()}; }
  Child OnInput() const { return Here({filter().input}); }

  void Put(const std::string& name, const std::string& bytes, mode_t mode = 0644) const {
    WriteFile(dir / name, bytes);
    chmod((dir / name).c_str(), mode);
  }

  WorkDir dir;
};

// What the filters write at a time, a buffer of their text writer: once a run has written
// that much (the sanitizers' run time writes a little of its own), its output is under way.
constexpr long long kOutputBuffer = 64 * 1024;

inline void ExpectStop(const Result& r, int code, unsigned place) {
  EXPECT_EQ(r.exit_code, code);
  EXPECT_EQ(Hex(r.out), Hex(RuntimeErrorLine(code, place))) << "standard output";
}

// got is what a stopped run left: complete blocks of the complete output, and some at all
// where some_blocks says so.
inline void ExpectBlocksOf(const std::string& got, const std::string& complete, bool some_blocks) {
  EXPECT_EQ(got.size() % kBlock, 0u) << got.size() << " bytes are not whole blocks";
  EXPECT_TRUE(complete.starts_with(got)) << "the output is not the start of the complete output";
  if (some_blocks) {
    EXPECT_GT(got.size(), 0u) << "the case wrote nothing: it proves nothing";
  }
}

}  // namespace faults
