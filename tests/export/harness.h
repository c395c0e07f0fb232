// An export filter over memory: lines to read, what was written, and the screen.
#pragma once

#include <memory>
#include <string>

#include "console.h"
#include "exporter.h"
#include "memory_file.h"
#include "text_file.h"

struct ExportHarness {
  explicit ExportHarness(std::string input = "") : text(std::move(input)) {}

  // What the filter has written so far, complete.
  std::string Written() {
    out.Close();
    return sink.data;
  }

  std::string text;
  dos::MemorySource source{text};
  dos::TextReader in{source};
  dos::MemorySink sink;
  dos::TextWriter out{sink};
  dos::MemoryScreen screen;
  cyrout::Exporter ex{screen, in, out};
};

// The whole run over memory, as the program does it after opening its files.
inline std::unique_ptr<ExportHarness> Convert(const std::string& input, std::string style = "",
                                              std::string keep = "", std::string name = "doc.tex",
                                              bool utf8 = false,
                                              cyrout::Reading reading = cyrout::Reading::kGuess) {
  auto h = std::make_unique<ExportHarness>(input);
  cyrout::ShowTitle(h->screen);
  h->ex.Run({name, style, keep, "output.tex", utf8, reading});
  return h;
}
