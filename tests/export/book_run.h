// A book made in the test's own process, with its screen and the paths it read, and the
// texts that the book tests compare: the screen as lines, CP866 of Russian text.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "book.h"
#include "code_pages.h"
#include "console.h"
#include "recording_files.h"
#include "stops.h"
#include "utf8.h"

namespace testing_util {

struct BookRun {
  dos::MemoryScreen screen;
  RecordingFiles files;
  int exit_code = -1;  // RunBook's, or the stop's
};

// The book of master into folder, parameters 2 and 3 as given, the source tree's support
// files; a stop is the run's exit code, as the program's would be.
inline std::unique_ptr<BookRun> MakeBook(const std::filesystem::path& folder,
                                         const std::filesystem::path& master,
                                         std::string_view style = "?", std::string_view keep = "y",
                                         bool utf8 = false) {
  auto run = std::make_unique<BookRun>();
  const std::string folder_name = folder.string(), master_name = master.string();
  const int stop = StopCode([&] {
    run->exit_code = cyrout::RunBook(
        run->screen, run->files,
        {.folder = folder_name,
         .master = {.input = master_name, .style = style, .keep = keep, .utf8 = utf8},
         .support = CYROUT_TEX});
  });
  if (stop >= 0) run->exit_code = stop;
  return run;
}

// The screen's rows, each with a line end.
inline std::string ScreenText(const dos::MemoryScreen& screen) {
  std::string text;
  for (int row = 1; row <= dos::kScreenRows; ++row) text += screen.Row(row) + "\n";
  return text;
}

// UTF-8 text in CP866, as the screen holds it ("?" for what CP866 lacks).
inline std::string Cp866(std::string_view utf8) {
  std::string out;
  const auto* p = reinterpret_cast<const dos::Byte*>(utf8.data());
  for (std::size_t i = 0; i < utf8.size();) {
    const dos::Utf8Char c = dos::DecodeUtf8(p + i, utf8.size() - i);
    const int b = c.size ? dos::UnicodeToCp866(c.cp) : -1;
    out += b >= 0 ? static_cast<char>(b) : '?';
    i += c.size ? c.size : 1;
  }
  return out;
}

}  // namespace testing_util
