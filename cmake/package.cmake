# The packages: a Debian package of the installed tree (cpack -G DEB, in the build directory)
# and a tarball of the sources (cpack --config CPackSourceConfig.cmake, or make
# package_source). README.md, "Install", tells how.
set(CPACK_PACKAGE_NAME cyr)
set(CPACK_PACKAGE_VENDOR cyr)
set(CPACK_PACKAGE_CONTACT "cyr maintainers <cyr@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Russian text in and out of SW, the word processor")
set(CPACK_PACKAGE_DESCRIPTION
    "cyrout turns a paper that SW saved in SW's LaTeX into a CP866 LaTeX document, cyrin turns a \
CP866 DOS text into SW's codes, and cyrkey-sim runs the cyrkey keyboard hook on a simulated \
Windows 3.1 system.")
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
# The programs need the C and C++ run times and nothing else. dpkg-shlibdeps (dpkg-dev)
# works out their versions; without it the names alone are given.
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6")
endif()
set(CPACK_DEBIAN_PACKAGE_SUGGESTS
    "texlive-latex-base, texlive-latex-recommended, texlive-lang-cyrillic")
# The TeX tree learns of the style files under /usr/share/texmf when they come and go.
set(cyr_texhash ${PROJECT_BINARY_DIR}/package)
foreach(script postinst postrm)
  file(CONFIGURE OUTPUT ${cyr_texhash}/${script} CONTENT [=[
#!/bin/sh
set -e
if command -v mktexlsr >/dev/null 2>&1; then
  mktexlsr /usr/share/texmf >/dev/null 2>&1 || true
fi
]=])
  file(CHMOD ${cyr_texhash}/${script} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
       GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${cyr_texhash}/postinst ${cyr_texhash}/postrm)

# share/doc/cyr/copyright, in Debian's machine-readable form, made from LICENSE: the
# license's text (from "Permission" on) as the License field's body, where every line is
# indented by one space and an empty line is a lone dot. Debian calls the MIT license Expat.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE cyr_license)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" cyr_license_holder "${cyr_license}")
set(cyr_license_holder ${CMAKE_MATCH_1})
string(FIND "${cyr_license}" "Permission" cyr_license_start)
string(SUBSTRING "${cyr_license}" ${cyr_license_start} -1 cyr_license)
string(STRIP "${cyr_license}" cyr_license)
string(REPLACE "\n\n" "\n.\n" cyr_license "${cyr_license}")
string(REPLACE "\n" "\n " cyr_license "${cyr_license}")
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/package/copyright CONTENT [=[
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: cyr

Files: *
Copyright: ${cyr_license_holder}
License: Expat
 ${cyr_license}
]=])
install(FILES ${PROJECT_BINARY_DIR}/package/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The source tarball: the tree without build directories, git's files and editor leftovers.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME cyr-${PROJECT_VERSION})
string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" cyr_source_re "${PROJECT_SOURCE_DIR}")
set(CPACK_SOURCE_IGNORE_FILES
    "^${cyr_source_re}/build[^/]*/" "^${cyr_source_re}/out/" "^${cyr_source_re}/\\.git(/|$)"
    "\\.swp$" "~$")

include(CPack)
