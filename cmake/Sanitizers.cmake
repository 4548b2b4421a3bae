# SPDX-License-Identifier: MIT
if(DEMINEUR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # GCC's flow analysis under the sanitizers reports uninitialised values in
  # the standard library's own code (std::regex) that do not exist.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
endif()

# ThreadSanitizer, for the code that starts threads (the jobs of a sim
# batch, the X11 desktop's socket watch). It cannot be combined with
# AddressSanitizer, so it has a build of its own.
option(DEMINEUR_TSAN "Build with ThreadSanitizer" OFF)
if(DEMINEUR_TSAN)
  if(DEMINEUR_SANITIZE)
    message(FATAL_ERROR "DEMINEUR_TSAN and DEMINEUR_SANITIZE cannot be combined: use two build folders")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC warns that atomic_thread_fence is not supported by the sanitizer;
    # the code uses none of its own.
    add_compile_options(-Wno-tsan)
  endif()
endif()
