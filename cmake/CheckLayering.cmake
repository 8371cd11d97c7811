# The layering check (a CTest test): dependencies point one way, from the bottom of the order of
# subsystem folders written once in the top CMakeLists.txt (QV_SUBSYSTEMS). It fails when a file
# of a subsystem folder includes a header of a folder above its own, or a header of tools/,
# tests/, fuzz/ or bench/, and when a folder below app/ names the main window's globals
# (g_mainWnd, g_theApp, g_input, g_gameClock). res/ holds only data and may be included anywhere.
#
#   cmake -DQV_ROOT=<source dir> "-DQV_SUBSYSTEMS=platform;files;..." -P CheckLayering.cmake

# Files still waiting for their seams, each exempt from both checks until its work lands. Keep
# this list exact: remove a file as soon as it is clean, and add none.
set(allowed_files
)
# Single includes still waiting, as <file>:<included header>: the byte functions move from app/
# to platform/.
set(allowed_includes
  graphics/DibSurface.cpp:app/ByteFunctions.h
  graphics/SurfaceDC.cpp:app/ByteFunctions.h
  text/MessageLog.cpp:app/ByteFunctions.h
)

cmake_minimum_required(VERSION 3.25)
if(NOT QV_ROOT OR NOT QV_SUBSYSTEMS)
  message(FATAL_ERROR "CheckLayering.cmake needs QV_ROOT and QV_SUBSYSTEMS")
endif()

set(forbidden_everywhere tools tests fuzz bench)
set(app_globals "(^|[^A-Za-z0-9_])(g_mainWnd|g_theApp|g_input|g_gameClock)([^A-Za-z0-9_]|$)")
set(failures "")

list(LENGTH QV_SUBSYSTEMS count)
math(EXPR last "${count} - 1")
foreach(rank RANGE ${last})
  list(GET QV_SUBSYSTEMS ${rank} folder)
  file(GLOB sources RELATIVE ${QV_ROOT} ${QV_ROOT}/${folder}/*.h ${QV_ROOT}/${folder}/*.cpp)
  foreach(source IN LISTS sources)
    if(source IN_LIST allowed_files)
      continue()
    endif()
    file(STRINGS ${QV_ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
      if(NOT header MATCHES "^([A-Za-z0-9_]+)/")
        continue()
      endif()
      set(target ${CMAKE_MATCH_1})
      if("${source}:${header}" IN_LIST allowed_includes)
        continue()
      endif()
      list(FIND QV_SUBSYSTEMS ${target} target_rank)
      if(target IN_LIST forbidden_everywhere OR target_rank GREATER rank)
        list(APPEND failures "${source} includes ${header}")
      endif()
    endforeach()
    if(NOT folder STREQUAL "app")
      file(STRINGS ${QV_ROOT}/${source} named REGEX "${app_globals}")
      foreach(line IN LISTS named)
        string(STRIP "${line}" line)
        list(APPEND failures "${source} names a global of app/: ${line}")
      endforeach()
    endif()
  endforeach()
endforeach()

# An allowed entry that is clean again must leave the list, so the list stays exact.
foreach(entry IN LISTS allowed_files)
  if(NOT EXISTS ${QV_ROOT}/${entry})
    list(APPEND failures "allowed file ${entry} no longer exists: remove it from the list")
  endif()
endforeach()
foreach(entry IN LISTS allowed_includes)
  string(REGEX REPLACE ":.*$" "" file_part "${entry}")
  string(REGEX REPLACE "^[^:]*:" "" header_part "${entry}")
  set(still FALSE)
  if(EXISTS ${QV_ROOT}/${file_part})
    file(STRINGS ${QV_ROOT}/${file_part} hit REGEX "#[ \t]*include[ \t]*\"${header_part}\"")
    if(hit)
      set(still TRUE)
    endif()
  endif()
  if(NOT still)
    list(APPEND failures "allowed include ${entry} is gone: remove it from the list")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "Layering violations:\n  ${text}")
endif()
message(STATUS "Layering: every folder includes only its own and lower folders")
