# Build helpers shared by every folder.

set(QV_ROOT ${CMAKE_SOURCE_DIR})

add_library(qv_options INTERFACE)
target_include_directories(qv_options INTERFACE ${QV_ROOT})
target_compile_options(qv_options INTERFACE -Wall -Wextra)
if(QV_SANITIZE)
  target_compile_options(qv_options INTERFACE -fsanitize=address,undefined
                         -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(qv_options INTERFACE -fsanitize=address,undefined)
endif()
if(QV_FUZZ)
  target_compile_options(qv_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                         -fno-sanitize-recover=undefined -fno-omit-frame-pointer
                         -fsanitize-coverage-ignorelist=${QV_ROOT}/fuzz/coverage-ignore.txt)
  target_link_options(qv_options INTERFACE -fsanitize=address,undefined)
endif()

find_package(PkgConfig REQUIRED)

# qv_subsystem(NAME [DEPS targets...]): the folder's *.cpp files (main.cpp excepted) as object
# library qv_NAME, using the given outside libraries. A folder without sources yet becomes an
# empty interface library.
function(qv_subsystem name)
  cmake_parse_arguments(QV "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  if(srcs)
    add_library(qv_${name} OBJECT ${srcs})
    target_link_libraries(qv_${name} PUBLIC qv_options ${QV_DEPS})
  else()
    add_library(qv_${name} INTERFACE)
    target_link_libraries(qv_${name} INTERFACE qv_options ${QV_DEPS})
  endif()
endfunction()

# qv_engine: one static library of every subsystem's objects.
function(qv_engine_library)
  add_library(qv_engine STATIC ${QV_ROOT}/cmake/empty.cpp)
  foreach(sub IN LISTS QV_SUBSYSTEMS)
    target_link_libraries(qv_engine PUBLIC qv_${sub})
  endforeach()
endfunction()
