# SPDX-License-Identifier: MIT
# Plants one bad include at a time in a copy of src/ and expects
# check_includes.cmake to fail on it, naming the planted file; the copy
# without a plant must pass. Run:
#   cmake -DSOURCE_DIR=<repo> -DWORK_DIR=<scratch folder> -P check_includes_test.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR OR NOT WORK_DIR)
  message(FATAL_ERROR "check_includes_test: pass -DSOURCE_DIR=<repository> -DWORK_DIR=<scratch folder>")
endif()
set(check "${CMAKE_CURRENT_LIST_DIR}/check_includes.cmake")
set(copy "${WORK_DIR}/check_includes_tree")
file(REMOVE_RECURSE "${copy}")
file(COPY "${SOURCE_DIR}/src" DESTINATION "${copy}")

function(run_check result_var output_var)
  execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${copy} -P "${check}" RESULT_VARIABLE result
                  OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${result_var} "${result}" PARENT_SCOPE)
  set(${output_var} "${output}" PARENT_SCOPE)
endfunction()

set(failures 0)
run_check(result output)
if(NOT result EQUAL 0)
  message(SEND_ERROR "the unplanted copy fails the check:\n${output}")
  math(EXPR failures "${failures} + 1")
endif()

# Each case: the file planted (below src/), the line it holds, and why it
# is wrong. "|" separates the three.
set(cases
    "solver/planted.cpp|#include <batch/batch_runner.h>|our own header in angle brackets reaches up"
    "core/planted.h|#include <core/codes.h>|our own header in angle brackets, even of the same layer"
    "core/planted.cpp|#include \"screen/game_screen.h\"|core includes nothing of ours"
    "core/planted.cpp|#include \"third_party/thing.h\"|an include of no layer, from the layer with no edge"
    "screen/planted.cpp|#include \"vendor/thing.h\"|an include of no layer"
    "solver/planted.cpp|#include \"../batch/batch_runner.h\"|a path that climbs"
    "interactor/planted.cpp|#include \"solver/minesweeper_ai.h\"|a lower layer includes a higher one"
    "solver/planted.cpp|#include \"platform/desktop.h\"|an edge the table does not have"
    "game/x11/planted.cpp|#include \"screen/game_screen.h\"|an edge the table does not have"
    "solver/planted.cpp|#include <Windows.h>|a Windows header in mixed case"
    "batch/planted.cpp|#include <WINDOWS.H>|a Windows header in capitals"
    "solver/planted.cpp|#include <winsock2.h>|a Windows header beyond windows.h"
    "platform/x11/planted.cpp|#include <shlobj.h>|a Windows header in the X11 backend"
    "solver/planted.cpp|#include <X11/Xlib.h>|an X11 header outside the X11 folders"
    "batch/planted.cpp|#include <QString>|a Qt header outside app/"
    "newlayer/planted.cpp|#include <string>|a folder that is no layer")

foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 planted)
  list(GET parts 1 line)
  list(GET parts 2 why)
  file(WRITE "${copy}/src/${planted}" "// planted\n${line}\n")
  run_check(result output)
  file(REMOVE "${copy}/src/${planted}")
  if(result EQUAL 0)
    message(SEND_ERROR "not caught (${why}): src/${planted}: ${line}")
    math(EXPR failures "${failures} + 1")
  elseif(NOT output MATCHES "src/${planted}")
    message(SEND_ERROR "failed, but without naming src/${planted} (${why}):\n${output}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
file(REMOVE_RECURSE "${copy}")
list(LENGTH cases count)
if(failures GREATER 0)
  message(FATAL_ERROR "check_includes_test: ${failures} of ${count} planted includes were let through")
endif()
message(STATUS "check_includes_test: each of ${count} planted includes fails the check")
