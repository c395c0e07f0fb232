# The texts a program prints for --help and --version, taken from its manual page when CMake
# runs, so that the program and its manual cannot tell different stories: the usage line is
# the SYNOPSIS, the summary the first paragraph of the DESCRIPTION.
#
#   cyr_help_text(TARGET target MAN page [LISTS])
#
# writes help_text.h into the target's build directory (namespace help: kProgram, kVersion,
# kUsage, kSummary, and with LISTS the entries of ARGUMENTS and OPTIONS as kArguments and
# kOptions) and puts that directory on the target's include path.

# Roff escapes that the manual pages use in the parts taken, and what they stand for. \e
# goes last, through a placeholder, so that its backslash starts no other escape.
set(cyr_roff_escapes
    "\\(dq" "\"" "\\(aq" "'" "\\(ga" "`" "\\(ti" "~" "\\(bu" "*" "\\(em" "--" "\\-" "-"
    "\\&" "" "\\ " " " "\\fB" "" "\\fI" "" "\\fR" "" "\\fP" "")

# One line of roff as plain text: a font macro gives its arguments (joined by blanks for
# B and I, run together for the alternating ones), a text line gives itself.
function(cyr_roff_line line out)
  set(text "${line}")
  if(line MATCHES "^\\.(B|I|R|BR|RB|IR|RI|BI|IB)( (.*))?$")
    set(macro ${CMAKE_MATCH_1})
    set(rest "${CMAKE_MATCH_3}")
    # Strings, not lists: the arguments hold brackets and semicolons.
    set(sep " ")
    if(NOT macro MATCHES "^[BIR]$")
      set(sep "")
    endif()
    set(text "")
    set(first ON)
    while(NOT rest STREQUAL "")
      if(rest MATCHES "^\"([^\"]*)\" *(.*)$")
        # quoted: the blanks inside belong to the argument
      elseif(NOT rest MATCHES "^([^ ]+) *(.*)$")
        break()
      endif()
      if(NOT first)
        string(APPEND text "${sep}")
      endif()
      string(APPEND text "${CMAKE_MATCH_1}")
      set(rest "${CMAKE_MATCH_2}")
      set(first OFF)
    endwhile()
  elseif(line MATCHES "^\\.")
    message(FATAL_ERROR "help text: no plain text for the roff line '${line}'")
  endif()
  string(REPLACE "\\e" "@BACKSLASH@" text "${text}")
  set(escapes "${cyr_roff_escapes}")  # quoted: the empty replacements stay
  while(escapes)
    list(POP_FRONT escapes from to)
    string(REPLACE "${from}" "${to}" text "${text}")
  endwhile()
  if(text MATCHES "\\\\")
    message(FATAL_ERROR "help text: an escape without a plain form in '${line}'")
  endif()
  string(REPLACE "@BACKSLASH@" "\\" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Takes the first line of the string in `rest` into `line` and leaves the others in `rest`:
# the man pages are read as one string and cut into lines by hand, since as a CMake list a
# line holding a bracket or a semicolon would not stay one line.
macro(cyr_pop_line rest line)
  string(FIND "${${rest}}" "\n" _cyr_end)
  if(_cyr_end EQUAL -1)
    set(${line} "${${rest}}")
    set(${rest} "")
  else()
    string(SUBSTRING "${${rest}}" 0 ${_cyr_end} ${line})
    math(EXPR _cyr_end "${_cyr_end} + 1")
    string(SUBSTRING "${${rest}}" ${_cyr_end} -1 ${rest})
  endif()
endmacro()

# The first paragraph of section `section` of `page`, as one line of plain text.
function(cyr_man_paragraph page section out)
  file(READ ${page} rest)
  set(inside OFF)
  set(joined "")
  while(NOT rest STREQUAL "")
    cyr_pop_line(rest line)
    if(line MATCHES "^\\.SH ")
      if(inside)
        break()
      endif()
      if(line STREQUAL ".SH ${section}")
        set(inside ON)
      endif()
    elseif(inside)
      if(line MATCHES "^\\.(PP|LP|P|TP|IP|SS|TS|EX|nf|br)( |$)" OR line STREQUAL "")
        break()
      endif()
      cyr_roff_line("${line}" text)
      if(NOT joined STREQUAL "")
        string(APPEND joined " ")
      endif()
      string(APPEND joined "${text}")
    endif()
  endwhile()
  if(joined STREQUAL "")
    message(FATAL_ERROR "help text: ${page} has no section ${section}")
  endif()
  set(${out} "${joined}" PARENT_SCOPE)
endfunction()

# The entries of section `section` of `page` as C++ initializers of dos::HelpEntry, one a
# line: each .TP's tag and the first paragraph of what follows it, as plain text. The text
# between the entries is not taken.
function(cyr_man_entries page section out)
  file(READ ${page} rest)
  set(inside OFF)
  set(state none)  # none, tag (the next line is a tag), text (inside an entry's paragraph)
  set(entries "")
  set(tag "")
  set(text "")
  while(NOT rest STREQUAL "")
    cyr_pop_line(rest line)
    if(line MATCHES "^\\.SH ")
      if(inside)
        break()
      endif()
      if(line STREQUAL ".SH ${section}")
        set(inside ON)
      endif()
      continue()
    endif()
    if(NOT inside)
      continue()
    endif()
    if(state STREQUAL "tag")
      cyr_roff_line("${line}" tag)
      set(text "")
      set(state text)
    elseif(line MATCHES "^\\.(PP|LP|P|TP|IP|SS|TS|EX|nf|br)( |$)" OR line STREQUAL "")
      if(state STREQUAL "text")
        string(APPEND entries "    {R\"cyr(${tag})cyr\", R\"cyr(${text})cyr\"},\n")
      endif()
      set(state none)
      if(line MATCHES "^\\.TP( |$)")
        set(state tag)
      endif()
    elseif(state STREQUAL "text")
      cyr_roff_line("${line}" piece)
      if(NOT text STREQUAL "")
        string(APPEND text " ")
      endif()
      string(APPEND text "${piece}")
    endif()
  endwhile()
  if(state STREQUAL "text")
    string(APPEND entries "    {R\"cyr(${tag})cyr\", R\"cyr(${text})cyr\"},\n")
  endif()
  if(entries STREQUAL "")
    message(FATAL_ERROR "help text: ${page} has no entries in section ${section}")
  endif()
  set(${out} "${entries}" PARENT_SCOPE)
endfunction()

function(cyr_help_text)
  cmake_parse_arguments(PARSE_ARGV 0 arg "LISTS" "TARGET;MAN" "")
  cyr_man_paragraph(${arg_MAN} SYNOPSIS usage)
  cyr_man_paragraph(${arg_MAN} DESCRIPTION summary)
  get_filename_component(program ${arg_MAN} NAME_WE)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/help)
  file(RELATIVE_PATH from ${PROJECT_SOURCE_DIR} ${arg_MAN})
  set(lists "")
  set(lists_include "")
  if(arg_LISTS)
    cyr_man_entries(${arg_MAN} ARGUMENTS arguments)
    cyr_man_entries(${arg_MAN} OPTIONS options)
    set(lists_include "\n#include \"usage.h\"\n")
    string(CONCAT lists
      "\n// The entries of ARGUMENTS and OPTIONS: a tag and its first paragraph.\n"
      "inline constexpr dos::HelpEntry kArguments[] = {\n${arguments}};\n"
      "inline constexpr dos::HelpEntry kOptions[] = {\n${options}};\n")
  endif()
  file(CONFIGURE OUTPUT ${dir}/help_text.h @ONLY CONTENT [=[
// Made by CMake from @from@; edit the manual page, not this file.
#pragma once

#include <string_view>
@lists_include@
namespace help {

inline constexpr std::string_view kProgram = "@program@";
inline constexpr std::string_view kVersion = "@PROJECT_VERSION@";
inline constexpr std::string_view kUsage = R"cyr(usage: @usage@)cyr";
inline constexpr std::string_view kSummary = R"cyr(@summary@)cyr";
@lists@
}  // namespace help
]=])
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${arg_MAN})
  target_include_directories(${arg_TARGET} PRIVATE ${dir})
endfunction()
