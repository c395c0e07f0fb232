// The walk over a reference's arguments to its file name.
#include "file_refs.h"

namespace cyrout {
namespace {

using dos::Byte;
using dos::Bytes;

constexpr bool IsLetter(Byte c) {
  return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}
constexpr bool IsBlank(Byte c) {
  return c == ' ' || c == '\t';
}

constexpr bool RowsWellFormed() {
  for (const FileRef& r : kFileRefs) {
    if (r.command.size() < 4 || r.command[0] != '\\' || r.argument < 1) return false;
    for (char c : r.command.substr(1))
      if (!IsLetter(static_cast<Byte>(c))) return false;
    if (r.bare && r.argument != 1) return false;
  }
  return true;
}
// At least three letters: the scan looks at three before it walks a reference.
static_assert(RowsWellFormed(), "each command a control word, a bare name only as its first");

std::size_t SkipBlanks(Bytes line, std::size_t p) {
  while (p < line.size() && IsBlank(line[p])) ++p;
  return p;
}

// The offset after the group that opens at offset p, "{...}" or "[...]", or npos where it
// does not close on the line. A "]" closes only outside braces, and the braces inside
// either group pair up, so that what stands before a name is whole groups. A brace after
// an odd run of backslashes is a character.
std::size_t AfterGroup(Bytes line, std::size_t p, GroupIndex* index) {
  const std::size_t open = p;
  const Byte close = line[p] == '[' ? ']' : '}';
  std::size_t braces = line[p] == '{' ? 1 : 0;  // open braces, the group's own among them
  bool escaped = false;
  for (++p; p < line.size(); ++p) {
    if (index && (p - open > GroupIndex::kShortWalk || index->Covers(line))) {
      index->Cover(line);
      const std::size_t end = close == '}' ? index->Close(open) : index->Stop(open + 1);
      if (end >= line.size() || line[end] != close) return Bytes::npos;
      return end + 1;
    }
    const Byte c = line[p];
    if (!escaped) {
      if (c == '{') ++braces;
      if (c == '}' && braces-- == 0) return Bytes::npos;
      if (c == close && braces == 0) return p + 1;
    }
    escaped = c == '\\' && !escaped;
  }
  return Bytes::npos;
}

// The row whose command is named at offset at, as a whole control word.
const FileRef* FileRefNamedAt(Bytes line, std::size_t at) {
  for (const FileRef& r : kFileRefs) {
    const Bytes name = dos::AsBytes(r.command);
    if (line.substr(at, name.size()) != name) continue;
    const std::size_t after = at + name.size();
    if (after < line.size() && IsLetter(line[after])) continue;  // \inputencoding, \includeonly
    return &r;
  }
  return nullptr;
}

}  // namespace

void GroupIndex::Cover(Bytes line) {
  if (Covers(line)) return;
  line_ = line;
  const std::size_t n = line.size();
  // Left to right: each "{" is matched with its "}" on a stack kept in stop_, which holds,
  // too, whether each byte follows an odd run of backslashes (1) or not (0).
  std::size_t depth = 0, backslashes = 0;
  std::array<std::uint16_t, dos::kLineSize + 1>& escaped = stop_;
  for (std::size_t i = 0; i < n; ++i) {
    const Byte c = line[i];
    close_[i] = static_cast<std::uint16_t>(kNone);
    escaped[i] = backslashes % 2;
    backslashes = c == '\\' ? backslashes + 1 : 0;
    if (escaped[i]) continue;
    if (c == '{') {
      close_[i] = static_cast<std::uint16_t>(depth);  // the stack's link: the group around it
      depth = i + 1;
    } else if (c == '}' && depth) {
      const std::size_t o = depth - 1;
      depth = close_[o];
      close_[o] = static_cast<std::uint16_t>(i);
    }
  }
  // The groups left open on the stack close nowhere.
  while (depth) {
    const std::size_t o = depth - 1;
    depth = close_[o];
    close_[o] = static_cast<std::uint16_t>(kNone);
  }
  // Right to left: the stops, over the groups that close.
  stop_[n] = static_cast<std::uint16_t>(kNone);
  for (std::size_t i = n; i-- > 0;) {
    const Byte c = line[i];
    std::size_t stop = stop_[i + 1];
    if (!escaped[i] && (c == ']' || c == '}' || (c == '{' && close_[i] == kNone))) {
      stop = i;
    } else if (!escaped[i] && c == '{') {
      stop = stop_[close_[i] + 1];
    }
    stop_[i] = static_cast<std::uint16_t>(stop);
  }
}

void GroupIndex::MoveGroupOn(std::size_t open, std::size_t close) {
  if (close >= line_.size()) {  // built over less of the line: built anew when asked
    Reset();
    return;
  }
  // Inside, each brace's partner is inside too; a stop at the group's "}" is, with the
  // braces gone, the stop after it.
  for (std::size_t i = close; i-- > open;) {
    const std::size_t c = close_[i], s = stop_[i];
    close_[i + 1] = static_cast<std::uint16_t>(c == kNone ? kNone : c + 1);
    stop_[i + 1] = static_cast<std::uint16_t>(s == close ? stop_[close + 1] : s + 1);
  }
  close_[open] = close_[open + 1] = static_cast<std::uint16_t>(kNone);  // the "{" is gone too
}

FileRefAt FindFileRef(Bytes line, std::size_t at, GroupIndex* index) {
  const FileRef* r = FileRefNamedAt(line, at);
  if (!r) return {};
  std::size_t p = at + r->command.size();
  if (p < line.size() && line[p] == '*') ++p;
  const std::size_t after_command = p;
  p = SkipBlanks(line, p);
  if (r->bare && p > after_command && p < line.size() && line[p] != '{') {
    std::size_t end = p;
    while (end < line.size() && !IsBlank(line[end]) && line[end] != '\\' && line[end] != '}' &&
           line[end] != '%')
      ++end;
    if (end == p) return {};
    return {r, p, end};
  }
  if (r->optional) {
    while (p < line.size() && line[p] == '[') {
      p = AfterGroup(line, p, index);
      if (p == Bytes::npos) return {};
      p = SkipBlanks(line, p);
    }
  }
  for (unsigned n = 1;; ++n) {
    if (p >= line.size() || line[p] != '{') return {};
    const std::size_t end = AfterGroup(line, p, index);
    if (end == Bytes::npos) return {};
    if (n == r->argument) return {r, p + 1, end - 1};
    p = SkipBlanks(line, end);
  }
}

}  // namespace cyrout
