// Files of this platform by name, as the text files' byte source and sink.
#pragma once

#include <string>
#include <string_view>

#include "text_file.h"

namespace dos {

// The characters that end the directory part of a file name on this platform.
#if defined(_WIN32)
inline constexpr std::string_view kDirectorySeparators = "/\\:";
#else
inline constexpr std::string_view kDirectorySeparators = "/";
#endif

// A file of this platform, opened or created by name.
class DiskFile final : public ByteSource, public ByteSink, StopHook {
 public:
  DiskFile() = default;
  DiskFile(const DiskFile&) = delete;
  DiskFile& operator=(const DiskFile&) = delete;
  ~DiskFile();

  // Opens name for reading; an empty name is the standard input. Stops the run on failure.
  void OpenRead(std::string_view name);
  // Creates name anew, replacing a file of that name; an empty name is the standard output.
  // When the name (or the standard output) leads to the very file that guard reads,
  // nothing is created and the run stops with error 005: writing it would destroy the
  // input. Stops the run on failure.
  void Create(std::string_view name, const DiskFile* guard);
  // Creates name as Create does, but where name is a regular file or nothing yet, the
  // bytes go to a new file in its folder, which Close puts in name's place (a link's file's
  // place, for a link): until then, and after any stop, name holds what it held before.
  // The new file takes the old one's mode; other hard links of the old one keep the old
  // text. A file that may not be written keeps that: the run stops as Create stops. Where
  // name is a FIFO, a device or a link to nothing, or its folder takes no new file, the
  // bytes go into name itself, as with Create.
  void Replace(std::string_view name, const DiskFile* guard);
  std::string_view Name() const override { return name_; }

  long Read(Byte* buf, std::size_t n) override;
  long Write(const Byte* buf, std::size_t n) override;
  // Closes the file; a replacing one then takes the old one's place.
  int Close() override;
  // A file on disk seeks back; a pipe, a terminal or a device cannot, and its reader holds
  // what it reads meanwhile.
  int Remember(bool on) override;
  int Rewind() override;
  std::optional<bool> TypedAsUtf8() const override;
  bool Waits() const override { return waits_; }

 private:
  // The platform's handles: descriptors here, a HANDLE's bits on Windows.
  long long handle_ = -1;
  bool owned_ = false;
  long long start_ = -1;  // where Remember found a seekable file, or -1
  bool pipe_ = false;     // a pipe or a FIFO, which takes a short write whole or not at all
  bool waits_ = true;     // false for a disk file, where this platform knows one
  std::string name_;      // as given, for the error lines
  // While a replacing file is written: the file it replaces, and where it stands meanwhile
  // (empty while it has no name).
  std::string replaces_, temporary_;

  void AtStop(bool breaking) override;
};

}  // namespace dos
