# SPDX-License-Identifier: MIT
# Tests of the X11 desktop and of winmine.exe. Those labelled x11 need an X
# server (DISPLAY, set by scripts/with-xvfb.sh); the others run anywhere.
find_package(X11 REQUIRED)

demineur_test(x11_text_tests
  SOURCES x11_menu_format_test.cpp x11_window_coverage_test.cpp x11_winmine_options_test.cpp
  LIBS demineur_platform_x11 demineur_winmine_options
  LABELS unit)

demineur_test(x11_process_tests
  SOURCES x11_process_test.cpp
  LIBS demineur_platform_x11
  LABELS unit)

demineur_test(x11_desktop_tests
  SOURCES x11_test_support.cpp x11_enumeration_test.cpp x11_pixels_test.cpp x11_repaint_test.cpp
          x11_input_test.cpp x11_connection_test.cpp x11_changes_test.cpp
  LIBS demineur_platform_x11 demineur_game X11::X11
  LABELS x11)

# The tests start winmine.exe from the build, and start Xvfb themselves to
# take a server away.
foreach(target x11_process_tests x11_desktop_tests)
  target_compile_definitions(${target} PRIVATE WINMINE_EXE="$<TARGET_FILE:winmine_x11>")
  add_dependencies(${target} winmine_x11)
endforeach()

# The interactor's search for the game among hostile windows: thousands of
# them, enormous titles, windows destroyed during the walk.
demineur_test(x11_hostile_windows_tests
  SOURCES x11_test_support.cpp x11_hostile_windows_test.cpp ${PROJECT_SOURCE_DIR}/tests/interactor/child_games.cpp
  LIBS demineur_interactor demineur_platform_x11 demineur_game X11::X11
  LABELS x11)
target_compile_definitions(x11_hostile_windows_tests PRIVATE WINMINE_EXE="$<TARGET_FILE:winmine_x11>")
add_dependencies(x11_hostile_windows_tests winmine_x11)
