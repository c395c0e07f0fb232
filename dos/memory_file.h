// Text-file ends over memory, so that conversions can be driven by tests and benchmarks.
#pragma once

#include <string>

#include "text_file.h"

namespace dos {

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(Bytes data) : all_(data), data_(data) {}
  explicit MemorySource(std::string_view data) : MemorySource(AsBytes(data)) {}
  long Read(Byte* buf, std::size_t n) override {
    n = std::min(n, data_.size());
    std::memcpy(buf, data_.data(), n);
    data_.remove_prefix(n);
    return static_cast<long>(n);
  }
  int Rewind() override {
    data_ = all_;
    return 0;
  }

 private:
  Bytes all_, data_;
};

class MemorySink final : public ByteSink {
 public:
  long Write(const Byte* buf, std::size_t n) override {
    data.append(reinterpret_cast<const char*>(buf), n);
    return static_cast<long>(n);
  }
  std::string data;
};

// Counts what is written and keeps nothing, for measuring the conversion alone.
class NullSink final : public ByteSink {
 public:
  long Write(const Byte*, std::size_t n) override {
    bytes += n;
    return static_cast<long>(n);
  }
  std::size_t bytes = 0;
};

}  // namespace dos
