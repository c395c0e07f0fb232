# What both mingw-w64 toolchain files share. The "-win32" compilers (win32 threads) are
# preferred over the "-posix" ones: nothing here needs the POSIX thread library.
foreach(flavour -win32 -posix "")
  find_program(CYR_MINGW_CXX ${CYR_MINGW_TRIPLET}-g++${flavour})
endforeach()
if(NOT CYR_MINGW_CXX)
  message(FATAL_ERROR "${CYR_MINGW_TRIPLET}-g++ not found: install g++-mingw-w64")
endif()
set(CMAKE_CXX_COMPILER ${CYR_MINGW_CXX})
set(CMAKE_RC_COMPILER ${CYR_MINGW_TRIPLET}-windres)
set(CMAKE_OBJDUMP ${CYR_MINGW_TRIPLET}-objdump CACHE FILEPATH "")

# Headers and libraries come from the cross toolchain only; programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${CYR_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
