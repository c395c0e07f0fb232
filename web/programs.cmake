# Writes OUT: the scripts of PROGRAMS (emscripten's output, each defining its module
# factory) inside one function, cyrPrograms(), which gives the factories by program name;
# and cyrSupportFolder(), the folder of cyrout's file system that holds SUPPORT, the TeX
# support files.
#
#   cmake -DOUT=programs.js -DPROGRAMS=cyrout.js,cyrin.js -DSUPPORT=/folder -P programs.cmake
set(text "// Made by the build from the programs' WebAssembly and emscripten's glue.\n")
string(APPEND text "function cyrPrograms() {\n")
set(names "")
string(REPLACE "," ";" PROGRAMS "${PROGRAMS}")
foreach(program IN LISTS PROGRAMS)
  file(READ ${program} glue)
  get_filename_component(name ${program} NAME_WE)
  string(SUBSTRING ${name} 0 1 first)
  string(TOUPPER ${first} first)
  string(SUBSTRING ${name} 1 -1 rest)
  string(APPEND text "${glue}\n")
  string(APPEND names "${name}: ${first}${rest}Program, ")
endforeach()
string(APPEND text "return {${names}};\n}\n")
string(APPEND text "function cyrSupportFolder() {\n  return '${SUPPORT}';\n}\n")
file(WRITE ${OUT} "${text}")
