// One whole cyrout run over memory, as the export fuzz targets drive it.
#pragma once

#include <string_view>

#include "console.h"
#include "exporter.h"
#include "memory_file.h"
#include "text_file.h"

namespace fuzz {

struct ExportRun {
  explicit ExportRun(std::string_view input) : source(input) {}
  dos::MemorySource source;
  dos::TextReader in{source};
  dos::MemorySink sink;
  dos::TextWriter out{sink};
  dos::MemoryScreen screen;
  cyrout::Exporter ex{screen, in, out};
};

}  // namespace fuzz
