// Reading cyrkey-sim script lines: a word, then its arguments, separated by blanks; "#"
// starts a comment. Key events are turned into the messages the keyboard driver would queue.
#include "script.h"

#include <charconv>
#include <cstdint>

#include "cyrkey_messages.h"

namespace sim {
namespace {

// Key names, their scan codes and virtual-key codes (a US layout).
struct Key {
  std::string_view name;
  unsigned scan;
  unsigned vk;
};
constexpr Key kKeys[] = {
    {"lshift", 0x2A, 0x10}, {"rshift", 0x36, 0x10}, {"space", 0x39, 0x20}, {"enter", 0x1C, 0x0D},
    {"ctrl", 0x1D, 0x11},   {"q", 0x10, 'Q'},       {"w", 0x11, 'W'},      {"e", 0x12, 'E'},
    {"r", 0x13, 'R'},       {"t", 0x14, 'T'},       {"y", 0x15, 'Y'},      {"u", 0x16, 'U'},
    {"i", 0x17, 'I'},       {"o", 0x18, 'O'},       {"p", 0x19, 'P'},      {"a", 0x1E, 'A'},
    {"s", 0x1F, 'S'},       {"d", 0x20, 'D'},       {"f", 0x21, 'F'},      {"g", 0x22, 'G'},
    {"h", 0x23, 'H'},       {"j", 0x24, 'J'},       {"k", 0x25, 'K'},      {"l", 0x26, 'L'},
    {"z", 0x2C, 'Z'},       {"x", 0x2D, 'X'},       {"c", 0x2E, 'C'},      {"v", 0x2F, 'V'},
    {"b", 0x30, 'B'},       {"n", 0x31, 'N'},       {"m", 0x32, 'M'},
};

// Message names a "message" line may use instead of a number.
struct NamedMessage {
  std::string_view name;
  UINT message;
};
constexpr NamedMessage kMessages[] = {
    {"WM_CLOSE", WM_CLOSE},     {"WM_KEYDOWN", WM_KEYDOWN},       {"WM_KEYUP", WM_KEYUP},
    {"WM_CHAR", WM_CHAR},       {"WM_SYSKEYDOWN", WM_SYSKEYDOWN}, {"WM_SYSKEYUP", WM_SYSKEYUP},
    {"WM_COMMAND", WM_COMMAND}, {"WM_CYRMODE", WM_CYRMODE},
};

// Bits of a key message's lParam above the scan code.
constexpr DWORD kExtended = 1u << 24, kContext = 1u << 29, kWasDown = 1u << 30,
                kReleasing = 1u << 31;
constexpr unsigned kMaxRepeat = 1000;

constexpr bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

// Splits the line into its words.
class Words {
 public:
  explicit Words(std::string_view text) : rest_(text) {}
  bool Next(std::string_view& word) {
    while (!rest_.empty() && IsBlank(rest_.front())) rest_.remove_prefix(1);
    if (rest_.empty()) return false;
    std::size_t end = 0;
    while (end < rest_.size() && !IsBlank(rest_[end])) ++end;
    word = rest_.substr(0, end);
    rest_.remove_prefix(end);
    return true;
  }

 private:
  std::string_view rest_;
};

std::string Quoted(std::string_view word) {
  std::string quoted(1, '"');
  quoted.append(word).push_back('"');
  return quoted;
}

// A decimal or 0x-prefixed hexadecimal number no greater than max.
bool ReadNumber(std::string_view word, std::uint32_t max, std::uint32_t& value,
                std::string& error) {
  int base = 10;
  std::string_view digits = word;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits.remove_prefix(2);
  }
  std::uint64_t n = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n, base);
  if (digits.empty() || ec == std::errc::invalid_argument || end != digits.data() + digits.size()) {
    error = "bad number " + Quoted(word);
    return false;
  }
  if (ec == std::errc::result_out_of_range || n > max) {
    error = Quoted(word) + " is out of range (0 to " + std::to_string(max) + ")";
    return false;
  }
  value = static_cast<std::uint32_t>(n);
  return true;
}

bool ReadKey(std::string_view word, Key& key, std::string& error) {
  for (const Key& k : kKeys) {
    if (k.name == word) {
      key = k;
      return true;
    }
  }
  std::uint32_t scan = 0;
  if (word.empty() || word[0] < '0' || word[0] > '9' || !ReadNumber(word, 0xFF, scan, error)) {
    error = "unknown key " + Quoted(word) + " (a key name or a scan code 0 to 255)";
    return false;
  }
  key = {word, scan, 0};
  return true;
}

// down KEY [ext] [alt] [xN] and up KEY [ext] [alt]: the messages of a key press or release.
// An auto-repeated key-down has the previous-state bit set.
bool ReadKeyEvent(bool down, Words& words, Event& event, std::string& error) {
  std::string_view word;
  Key key{};
  if (!words.Next(word)) {
    error = std::string(down ? "down" : "up") + " needs a key";
    return false;
  }
  if (!ReadKey(word, key, error)) return false;
  bool extended = false, alt = false;
  std::uint32_t repeat = 1;
  while (words.Next(word)) {
    if (word == "ext") {
      extended = true;
    } else if (word == "alt") {
      alt = true;
    } else if (word.size() > 1 && word[0] == 'x') {
      if (!down) {
        error = "a repeat count goes with down only";
        return false;
      }
      if (!ReadNumber(word.substr(1), kMaxRepeat, repeat, error) || repeat == 0) {
        error = "bad repeat count " + Quoted(word) + " (x1 to x" + std::to_string(kMaxRepeat) + ")";
        return false;
      }
    } else {
      error = "unexpected " + Quoted(word) + " (ext, alt or a repeat count xN)";
      return false;
    }
  }
  UINT message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
  DWORD lparam = 1 | (key.scan << 16) | (extended ? kExtended : 0) | (alt ? kContext : 0) |
                 (down ? 0 : kWasDown | kReleasing);
  for (std::uint32_t i = 0; i < repeat; ++i) {
    DWORD bits = i == 0 ? lparam : lparam | kWasDown;
    event.input.push_back(
        {0, message, static_cast<WPARAM>(key.vk), static_cast<LONG>(bits), 0, {0, 0}});
  }
  return true;
}

bool ReadMessageNumber(std::string_view word, UINT& message, std::string& error) {
  for (const NamedMessage& m : kMessages) {
    if (m.name == word) {
      message = m.message;
      return true;
    }
  }
  std::uint32_t n = 0;
  if (word.empty() || word[0] < '0' || word[0] > '9' || !ReadNumber(word, 0xFFFF, n, error)) {
    error = "unknown message " + Quoted(word) + " (a WM_ name or a number 0 to 65535)";
    return false;
  }
  message = static_cast<UINT>(n);
  return true;
}

// Reads the arguments given in shape: 'm' a message, 'w' a 16-bit value, 'l' a 32-bit value,
// 'n' a name; upper case for an optional one. Absent optional numbers read as 0.
bool ReadArguments(std::string_view verb, std::string_view shape, Words& words,
                   std::vector<std::uint32_t>& numbers, std::string& name, std::string& error) {
  for (char c : shape) {
    std::string_view word;
    bool optional = c >= 'A' && c <= 'Z';
    if (!words.Next(word)) {
      if (optional) break;
      error = std::string(verb) + " needs " +
              (c == 'm'   ? "a message"
               : c == 'n' ? "a name"
                          : "a number");
      return false;
    }
    char kind = static_cast<char>(optional ? c - 'A' + 'a' : c);
    std::uint32_t n = 0;
    UINT message = 0;
    if (kind == 'm') {
      if (!ReadMessageNumber(word, message, error)) return false;
      n = message;
    } else if (kind == 'n') {
      name = word;
    } else if (!ReadNumber(word, kind == 'w' ? 0xFFFF : 0xFFFFFFFF, n, error)) {
      return false;
    }
    numbers.push_back(n);
  }
  std::string_view extra;
  if (words.Next(extra)) {
    error = "unexpected " + Quoted(extra) + " after " + std::string(verb);
    return false;
  }
  return true;
}

MSG Message(UINT message, std::uint32_t wparam, std::uint32_t lparam) {
  return {0, message, static_cast<WPARAM>(wparam), static_cast<LONG>(lparam), 0, {0, 0}};
}

// The words that take no key: what each expects and the event it makes.
struct Verb {
  std::string_view word;
  std::string_view shape;
  Event::Kind kind;
};
constexpr Verb kVerbs[] = {
    {"char", "w", Event::Kind::kInput},
    {"command", "w", Event::Kind::kInput},
    {"message", "mwL", Event::Kind::kInput},
    {"task", "n", Event::Kind::kTask},
    {"setkbhook", "N", Event::Kind::kSetKbHook},
    {"removekbhook", "", Event::Kind::kRemoveKbHook},
    {"load", "", Event::Kind::kLoad},
    {"unload", "", Event::Kind::kUnload},
    {"hooks", "n", Event::Kind::kRefuseHooks},
};

}  // namespace

std::string_view ScriptText(std::string_view line) {
  line = line.substr(0, line.find('#'));
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  return line;
}

ReadLine ReadScriptLine(std::string_view line) {
  ReadLine result;
  Words words(ScriptText(line));
  std::string_view verb;
  if (!words.Next(verb)) return result;
  Event event;
  if (verb == "down" || verb == "up") {
    if (!ReadKeyEvent(verb == "down", words, event, result.error)) return result;
    result.event = std::move(event);
    return result;
  }
  for (const Verb& v : kVerbs) {
    if (v.word != verb) continue;
    std::vector<std::uint32_t> n;
    if (!ReadArguments(verb, v.shape, words, n, event.name, result.error)) return result;
    event.kind = v.kind;
    if (verb == "char") event.input.push_back(Message(WM_CHAR, n[0], 0));
    if (verb == "command") event.input.push_back(Message(WM_COMMAND, n[0], 0));
    if (verb == "message") event.input.push_back(Message(n[0], n[1], n.size() > 2 ? n[2] : 0));
    if (verb == "setkbhook" && event.name.empty()) event.name = "main";
    if (verb == "hooks") {
      if (event.name != "refuse" && event.name != "accept") {
        result.error = "hooks needs refuse or accept, not " + Quoted(event.name);
        return result;
      }
      event.refuse = event.name == "refuse";
    }
    result.event = std::move(event);
    return result;
  }
  result.error = "unknown event " + Quoted(verb);
  return result;
}

}  // namespace sim
