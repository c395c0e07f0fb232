// Names of files in the one reading that the programs hold them in, UTF-8, and the
// spellings they meet: UTF-16 at the Windows system calls, and SW's CP1251 bytes in an 8-bit
// document. With UTF-8 inside, a UTF-8 document's names and the POSIX code paths need no
// conversion at all.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dos {

// The UTF-16 of a name. Each byte that is no part of a well-formed UTF-8 sequence is taken
// as SW's CP1251 character: such a name can only have come from SW's bytes. The three
// bytes of a lone surrogate, as Utf8Name writes them, give that surrogate back.
std::u16string Utf16Name(std::string_view name);

// The name for UTF-16 from the system, in UTF-8. A lone surrogate, which file systems
// allow, takes the three bytes of its code, so that Utf16Name gives every name back as
// the system spelled it and the file opens again.
std::string Utf8Name(std::u16string_view name);

// A name in SW's CP1251 bytes in the one reading; and the way back, where every character
// of the name has a CP1251 code (nothing otherwise). SW's 0x98 is its small tilde.
std::string Cp1251NameToUtf8(std::string_view sw_bytes);
std::optional<std::string> Utf8NameToCp1251(std::string_view name);

#if defined(_WIN32)
// The same two for the system's wide calls, whose wchar_t is UTF-16.
std::wstring WideName(std::string_view name);
std::string NameOfWide(std::wstring_view wide);
#endif

}  // namespace dos
