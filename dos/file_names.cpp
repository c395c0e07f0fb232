// The conversions of file names between their readings.
#include "file_names.h"

#include "code_pages.h"
#include "utf8.h"

namespace dos {
namespace {

constexpr bool IsHighSurrogate(char32_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char32_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}

// Utf8Name sends lone surrogates through here too, so EncodeUtf8 has to give them the three bytes
// that LoneSurrogate reads back.
void AppendUtf8(std::string& out, char32_t cp) {
  Byte bytes[4];
  std::size_t n = EncodeUtf8(cp, bytes);
  out.append(reinterpret_cast<const char*>(bytes), n);
}

// The bytes ED A0..BF 80..BF: a surrogate's code in the three bytes of UTF-8's form, which
// well-formed UTF-8 leaves out.
std::size_t LoneSurrogate(const Byte* p, std::size_t n, char32_t& unit) {
  if (n < 3 || p[0] != 0xED || p[1] < 0xA0 || p[1] > 0xBF || (p[2] & 0xC0) != 0x80) return 0;
  // ED A0 80 gives 0xD000 | 0x20 << 6 | 0 = 0xD800, and ED BF BF gives 0xDFFF: the two ends of the
  // surrogate range.
  unit = 0xD000 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F);
  return 3;
}

}  // namespace

std::u16string Utf16Name(std::string_view name) {
  std::u16string out;
  out.reserve(name.size());
  const Byte* p = reinterpret_cast<const Byte*>(name.data());
  for (std::size_t i = 0, n = name.size(); i < n;) {
    Utf8Char c = DecodeUtf8(p + i, n - i);
    // Each reading is tried only when the one before took nothing. The CP1251 one takes exactly
    // one byte, so the loop advances on any input; tried earlier, it would split good sequences.
    if (c.size == 0) c.size = LoneSurrogate(p + i, n - i, c.cp);
    if (c.size == 0) c = {Cp1251ToUnicode(p[i]), 1};
    i += c.size;
    if (c.cp < 0x10000) {
      out.push_back(static_cast<char16_t>(c.cp));
    } else {
      // U+1F600 less 0x10000 is 0xF600: its top bits 0x3D give 0xD83D, its low ten bits 0x200 give
      // 0xDE00.
      out.push_back(static_cast<char16_t>(0xD800 + ((c.cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c.cp - 0x10000) & 0x3FF)));
    }
  }
  return out;
}

std::string Utf8Name(std::u16string_view name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    char32_t u = name[i];
    // The length is tested before the next unit is read. A surrogate without its partner goes on
    // unchanged as a code of its own.
    if (IsHighSurrogate(u) && i + 1 < name.size() && IsLowSurrogate(name[i + 1]))
      u = 0x10000 + ((u - 0xD800) << 10) + (name[++i] - 0xDC00);
    AppendUtf8(out, u);
  }
  return out;
}

std::string Cp1251NameToUtf8(std::string_view sw_bytes) {
  std::string out;
  out.reserve(sw_bytes.size() * 2);
  for (char b : sw_bytes) AppendUtf8(out, Cp1251ToUnicode(static_cast<Byte>(b)));
  return out;
}

std::optional<std::string> Utf8NameToCp1251(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  const Byte* p = reinterpret_cast<const Byte*>(name.data());
  for (std::size_t i = 0, n = name.size(); i < n;) {
    Utf8Char c = DecodeUtf8(p + i, n - i);
    // Malformed bytes and characters without a CP1251 code both give -1, which refuses the whole
    // name: no part of it is returned.
    int b = c.size ? UnicodeToCp1251(c.cp) : -1;
    if (b < 0) return std::nullopt;
    out.push_back(static_cast<char>(b));
    i += c.size;
  }
  return out;
}

#if defined(_WIN32)
static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::wstring WideName(std::string_view name) {
  std::u16string u = Utf16Name(name);
  return std::wstring(u.begin(), u.end());
}

std::string NameOfWide(std::wstring_view wide) {
  return Utf8Name(std::u16string(wide.begin(), wide.end()));
}
#endif

}  // namespace dos
