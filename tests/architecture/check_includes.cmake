# SPDX-License-Identifier: MIT
# Fails when a source under src/ includes a layer that docs/architecture.md
# does not allow it to, or a window-system or toolkit header outside the
# layers that may use one. Run: cmake -DSOURCE_DIR=<repo> -P check_includes.cmake
#
# The table below is docs/architecture.md's "may include" column: change
# both together. Our own headers are included in double quotes by their path
# below src/ ("solver/minesweeper_ai.h"); one in angle brackets, or reached
# through "..", is refused outright, as is an include of a folder that is no
# layer. tests/architecture/check_includes_test.cmake plants each kind of
# bad include in a copy of the tree and expects this check to fail.

cmake_minimum_required(VERSION 3.25)

set(units core screen protocol win32 platform platform/x11 platform/win32 game game/x11 game/win32 sim
          interactor solver strong batch cli app app/win32)

set(allowed_core) # the standard library only
set(allowed_screen core)
set(allowed_protocol core)
set(allowed_win32 core)
set(allowed_platform core)
set(allowed_platform/x11 platform protocol core)
set(allowed_platform/win32 platform win32 core)
set(allowed_game screen core)
set(allowed_game/x11 game protocol core)
set(allowed_game/win32 game win32 screen core)
set(allowed_sim platform game)
set(allowed_interactor platform screen core)
set(allowed_solver interactor core)
set(allowed_strong solver core)
set(allowed_batch solver interactor platform core)
set(allowed_cli batch strong solver interactor sim platform platform/x11 platform/win32 core)
set(allowed_app batch strong solver interactor platform platform/x11 platform/win32 core)
set(allowed_app/win32 app win32 platform/win32 core)

# System headers that only some layers may include, by the pattern of the
# include's name. Windows headers are matched in lower case, since Windows
# and MinGW find <Windows.h> as well as <windows.h>: every header of the
# Windows SDK whose name starts with "win" (windows.h, winuser.h, winsock2.h,
# ...), and the others our programs could reach for.
set(families x11 win32 qt)
set(pattern_x11 "^(X11|xcb)/")
set(pattern_win32
    "^(win[a-z0-9_]*|commctrl|commdlg|shellapi|shlobj|shlwapi|objbase|ole2|oleauto|mmsystem|tlhelp32|psapi|dbghelp|uxtheme|dwmapi|tchar|wtypes|minwindef|io|conio|direct|process)\\.h$")
set(pattern_qt "^Q[A-Za-z]*$|^Qt")
set(users_x11 platform/x11 game/x11)
set(users_win32 win32 platform/win32 game/win32 app/win32 cli)
set(users_qt app)

# Whether layer unit may include layer target. An explicit walk over the
# list: "IN_LIST" of an empty list is no test to lean on.
function(layer_allows unit target out)
  set(result FALSE)
  if(NOT target STREQUAL "")
    foreach(allowed IN LISTS allowed_${unit})
      if(allowed STREQUAL target)
        set(result TRUE)
      endif()
    endforeach()
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# The unit of a path below src/: the longest listed folder that holds it.
function(unit_of path out)
  get_filename_component(dir "${path}" DIRECTORY)
  set(best "")
  foreach(unit ${units})
    if(dir STREQUAL unit OR dir MATCHES "^${unit}/")
      string(LENGTH "${unit}" length)
      string(LENGTH "${best}" best_length)
      if(length GREATER best_length)
        set(best "${unit}")
      endif()
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_includes: pass -DSOURCE_DIR=<repository>")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}/src" "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp")
set(failures 0)
set(checked 0)
foreach(source ${sources})
  unit_of("${source}" unit)
  if(unit STREQUAL "")
    message(SEND_ERROR "src/${source}: its folder is no layer of docs/architecture.md")
    math(EXPR failures "${failures} + 1")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/src/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${lines})
    math(EXPR checked "${checked} + 1")
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(included "${CMAKE_MATCH_1}")
      if(included MATCHES "(^|/)\\.\\.(/|$)")
        message(SEND_ERROR "src/${source}: \"${included}\" climbs with \"..\": name our headers by their path below src/")
        math(EXPR failures "${failures} + 1")
        continue()
      endif()
      if(NOT included MATCHES "/")
        continue() # a file of the same folder
      endif()
      unit_of("${included}" target)
      if(target STREQUAL unit)
        continue()
      endif()
      layer_allows("${unit}" "${target}" allowed)
      if(target STREQUAL "")
        message(SEND_ERROR "src/${source}: \"${included}\" is in no layer of docs/architecture.md")
        math(EXPR failures "${failures} + 1")
      elseif(NOT allowed)
        message(SEND_ERROR "src/${source}: layer ${unit} may not include \"${included}\" (layer ${target})")
        math(EXPR failures "${failures} + 1")
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
      set(included "${CMAKE_MATCH_1}")
      # Our own headers go in double quotes; in angle brackets the search
      # path still finds them, and the layer rule above would not look.
      string(REGEX MATCH "^[^/]+" top "${included}")
      if(included MATCHES "/" AND IS_DIRECTORY "${SOURCE_DIR}/src/${top}")
        message(SEND_ERROR "src/${source}: <${included}> is our own header: include it as \"${included}\"")
        math(EXPR failures "${failures} + 1")
        continue()
      endif()
      string(TOLOWER "${included}" lowered)
      foreach(family ${families})
        set(name "${included}")
        if(family STREQUAL "win32")
          set(name "${lowered}")
        endif()
        if(name MATCHES "${pattern_${family}}" AND NOT unit IN_LIST users_${family})
          message(SEND_ERROR "src/${source}: layer ${unit} may not include <${included}> (${family})")
          math(EXPR failures "${failures} + 1")
        endif()
      endforeach()
    endif()
  endforeach()
endforeach()
list(LENGTH sources files)
if(failures GREATER 0)
  message(FATAL_ERROR "check_includes: ${failures} includes cross the layer table")
endif()
message(STATUS "check_includes: ${checked} includes in ${files} files follow the layer table")
