# cyrkey.dll for Win32, from the same LETTER.cpp and cyrkey.def: the real USER32 in place of
# the stand-in, the exports by ordinal, the shared state in one shared section, and the
# module description as the version resource's file description.

# GNU ld reads only the LIBRARY and EXPORTS of a module definition (the rest is Windows 3.1's
# or silently ignored), so those two are taken from cyrkey.def into one of its own.
file(READ cyrkey.def def_text)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS cyrkey.def)
string(REGEX MATCH "\nLIBRARY[ \t]+([A-Za-z0-9_]+)" _ "${def_text}")
set(cyrkey_name ${CMAKE_MATCH_1})
string(REGEX MATCHALL "\n[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]+@[0-9]+" export_lines "${def_text}")
set(win32_def "LIBRARY ${cyrkey_name}\nEXPORTS\n")
foreach(line IN LISTS export_lines)
  string(REGEX MATCH "([A-Za-z_][A-Za-z0-9_]*)[ \t]+@([0-9]+)" _ "${line}")
  string(APPEND win32_def "    ${CMAKE_MATCH_1} @${CMAKE_MATCH_2}\n")
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/cyrkey_win32.def CONTENT "${win32_def}")

# The description stays in its CP1251 bytes, which the resource compiler is told of.
string(REGEX MATCH "\nDESCRIPTION[ \t]+'([^'\n]*)'" _ "${def_text}")
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/cyrkey.rc CONTENT
"#pragma code_page(1251)
1 VERSIONINFO
FILETYPE 2
BEGIN
  BLOCK \"StringFileInfo\"
  BEGIN
    BLOCK \"041904E3\"
    BEGIN
      VALUE \"FileDescription\", \"${CMAKE_MATCH_1}\"
      VALUE \"InternalName\", \"${cyrkey_name}\"
      VALUE \"OriginalFilename\", \"${cyrkey_name}.dll\"
    END
  END
  BLOCK \"VarFileInfo\"
  BEGIN
    VALUE \"Translation\", 0x419, 1251
  END
END
")

enable_language(RC)
add_library(cyrkey SHARED LETTER.cpp ${CMAKE_CURRENT_BINARY_DIR}/cyrkey_win32.def
                          ${CMAKE_CURRENT_BINARY_DIR}/cyrkey.rc)
set_target_properties(cyrkey PROPERTIES PREFIX "" OUTPUT_NAME ${cyrkey_name})
target_compile_definitions(cyrkey PRIVATE WIN32_LEAN_AND_MEAN)
target_compile_options(cyrkey PRIVATE -fno-exceptions -fno-rtti)
# The compiler's run time is linked in, so that the DLL needs only the system's own DLLs.
# On 32-bit Windows the definition's plain names stand for the stdcall names ("WEP@4"),
# which the linker finds by itself; it is told not to warn about it.
target_link_options(cyrkey PRIVATE -static-libgcc -static-libstdc++
                    $<$<EQUAL:${CMAKE_SIZEOF_VOID_P},4>:-Wl,--enable-stdcall-fixup>)
