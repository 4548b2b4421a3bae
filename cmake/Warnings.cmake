# SPDX-License-Identifier: MIT
# Our own code builds without warnings on the compilers we test with; third
# party headers are included as system headers and do not count. Warnings
# become errors only on request (the test command and CI ask for it), so a
# newer or older compiler with new warnings still builds a user's copy.
option(DEMINEUR_WERROR "Treat compiler warnings as errors" OFF)

function(demineur_warnings target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(DEMINEUR_WERROR)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  elseif(MSVC)
    target_compile_options(${target} PRIVATE /W4)
    if(DEMINEUR_WERROR)
      target_compile_options(${target} PRIVATE /WX)
    endif()
  endif()
endfunction()
