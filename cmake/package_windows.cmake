# The package for Windows users: `cpack` in a Windows build makes cyr-VERSION-win32.zip (or
# -win64), a folder of that name holding the four files, the manual pages as HTML, the TeX
# support files, README.txt and LICENSE.txt. Included by the top CMakeLists.txt in Windows
# builds only.
#
# Everything goes into the component "windows", and only that component is packed, so that
# install rules written for other packages stay out of the zip.

if(PROJECT_VERSION)
  set(CYR_WINDOWS_VERSION ${PROJECT_VERSION})
else()
  set(CYR_WINDOWS_VERSION 1.0)
endif()
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(CYR_WINDOWS_BITS win32)
else()
  set(CYR_WINDOWS_BITS win64)
endif()

# The DLL as a runtime file, without its import library, which no user needs.
install(TARGETS cyrout cyrin cyrkey cyrkey_companion RUNTIME DESTINATION . COMPONENT windows)

# The manual pages, as HTML for a browser.
find_program(CYR_MANDOC mandoc)
if(CYR_MANDOC)
  set(manuals "")
  foreach(page cyrout cyrin)
    set(html ${PROJECT_BINARY_DIR}/man/${page}.html)
    add_custom_command(OUTPUT ${html}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
                       COMMAND ${CYR_MANDOC} -K utf-8 -T html ${PROJECT_SOURCE_DIR}/docs/${page}.1 > ${html}
                       DEPENDS ${PROJECT_SOURCE_DIR}/docs/${page}.1 VERBATIM)
    list(APPEND manuals ${html})
  endforeach()
  add_custom_target(windows_manuals ALL DEPENDS ${manuals})
  install(FILES ${manuals} DESTINATION man COMPONENT windows)
else()
  message(STATUS "mandoc not found (Debian: mandoc): the zip goes without the manual pages")
endif()

# The TeX support files, as many as tex/ holds when the build is configured, and SW's macros
# for pandoc, which the Windows user hands pandoc by hand.
file(GLOB tex_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tex/*.sty
     ${PROJECT_SOURCE_DIR}/tex/*.cls ${PROJECT_SOURCE_DIR}/tex/*.tex ${PROJECT_SOURCE_DIR}/tex/*.ltx)
if(tex_files)
  install(FILES ${tex_files} DESTINATION tex COMPONENT windows)
endif()

# The README with Windows line ends, for Notepad.
configure_file(${PROJECT_SOURCE_DIR}/docs/README.windows.txt ${PROJECT_BINARY_DIR}/README.txt
               @ONLY NEWLINE_STYLE WIN32)
install(FILES ${PROJECT_BINARY_DIR}/README.txt DESTINATION . COMPONENT windows)
# The license, with Windows line ends too.
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt @ONLY
               NEWLINE_STYLE WIN32)
install(FILES ${PROJECT_BINARY_DIR}/LICENSE.txt DESTINATION . COMPONENT windows)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME cyr)
set(CPACK_PACKAGE_VERSION ${CYR_WINDOWS_VERSION})
set(CPACK_PACKAGE_FILE_NAME cyr-${CYR_WINDOWS_VERSION}-${CYR_WINDOWS_BITS})
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL windows)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
include(CPack)
