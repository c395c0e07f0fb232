# Where the installed files go on a POSIX system, under CMAKE_INSTALL_PREFIX (cmake --install)
# or /usr (the Debian package, cmake/package.cmake). The TeX support files are installed by
# tex/CMakeLists.txt.
include(GNUInstallDirs)

install(TARGETS cyrout cyrin cyrkey-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# cyrkey is a library that cyrkey-sim loads, not one that programs link against: it goes to
# a directory of its own, off the dynamic linker's path, and cyrkey-sim finds it there through
# a run path relative to itself, so that the installed tree works wherever it is moved.
set(cyr_plugin_dir ${CMAKE_INSTALL_LIBDIR}/cyr)
install(TARGETS cyrkey LIBRARY DESTINATION ${cyr_plugin_dir})
file(RELATIVE_PATH cyr_bin_to_plugins /${CMAKE_INSTALL_BINDIR} /${cyr_plugin_dir})
set_target_properties(cyrkey-sim PROPERTIES INSTALL_RPATH "$ORIGIN/${cyr_bin_to_plugins}")

install(FILES docs/cyrout.1 docs/cyrin.1 docs/cyrkey-sim.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The manual pages' examples run on these.
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES examples/sample.tex examples/letter.txt examples/cyrkey-session.txt
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
