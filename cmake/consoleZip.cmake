# The console's zip, klondike-VERSION-console.zip in the build folder: the
# stripped klondike.gpe and a plain-text readme, made with every build of the
# console's game (cmake --build BUILD --target console-zip makes it alone).
# The readme says what the program in it runs on: the build with Debian's
# cross compiler makes an ARM EABI program for a newer Linux than the
# console's own; a build with the console's own toolchain packs that
# toolchain's program the same way.
get_filename_component(compilerName "${CMAKE_CXX_COMPILER}" NAME)
if(compilerName MATCHES "^arm-linux-gnueabi-g\\+\\+")
  file(READ packaging/console-runs-on-debian.txt KLONDIKE_CONSOLE_RUNS_ON)
else()
  file(READ packaging/console-runs-on-device.txt KLONDIKE_CONSOLE_RUNS_ON)
endif()
string(STRIP "${KLONDIKE_CONSOLE_RUNS_ON}" KLONDIKE_CONSOLE_RUNS_ON)

set(zipName "klondike-${PROJECT_VERSION}-console.zip")
set(zipStage "${CMAKE_BINARY_DIR}/console-zip")
configure_file(packaging/console-readme.txt.in "${zipStage}/readme.txt" @ONLY)
if(NOT CMAKE_STRIP)
  message(FATAL_ERROR "no strip program for the console's toolchain (CMAKE_STRIP)")
endif()
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/${zipName}"
  COMMAND "${CMAKE_STRIP}" -o "${zipStage}/klondike.gpe" "$<TARGET_FILE:klondike>"
  COMMAND "${CMAKE_COMMAND}" -E rm -f "${CMAKE_BINARY_DIR}/${zipName}"
  COMMAND "${CMAKE_COMMAND}" -E tar cf "${CMAKE_BINARY_DIR}/${zipName}" --format=zip
          --mtime=2026-12-25 klondike.gpe readme.txt
  WORKING_DIRECTORY "${zipStage}"
  DEPENDS klondike "${zipStage}/readme.txt"
  COMMENT "Packing ${zipName}"
  VERBATIM)
add_custom_target(console-zip ALL DEPENDS "${CMAKE_BINARY_DIR}/${zipName}")
set(KLONDIKE_CONSOLE_ZIP "${CMAKE_BINARY_DIR}/${zipName}")
