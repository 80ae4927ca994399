# The browser build of the game (KLONDIKE_PLATFORM=web, with the toolchain in
# cmake/emscripten.cmake): the same game sources against emscripten's SDL 1.2
# layer, written as a page into ${CMAKE_BINARY_DIR}/page: index.html and its
# scripts, klondike.js and klondike.wasm, the app's manifest and icons, and
# the offline worker sw.js (tools/page/pageFiles.mjs lists them).

set(KLONDIKE_PAGE_DIR "${CMAKE_BINARY_DIR}/page")

set_target_properties(klondike PROPERTIES
  OUTPUT_NAME klondike SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY "${KLONDIKE_PAGE_DIR}")

# The image decoder (page/imageDecoder.cpp): emscripten's stb_image header
# built for PNG and BMP only, as a libstb_image.a that the link's library
# path finds before emscripten's own, which holds every format. Its code is
# the header's, built with the header's manners (no warnings asked for).
set(KLONDIKE_IMAGE_DECODER_DIR "${CMAKE_BINARY_DIR}/imageDecoder")
add_library(klondikeimagedecoder STATIC page/imageDecoder.cpp)
set_target_properties(klondikeimagedecoder PROPERTIES OUTPUT_NAME stb_image
  ARCHIVE_OUTPUT_DIRECTORY "${KLONDIKE_IMAGE_DECODER_DIR}")
target_include_directories(klondikeimagedecoder SYSTEM PRIVATE "${EMSCRIPTEN_ROOT_PATH}/third_party")
target_compile_options(klondikeimagedecoder PRIVATE -w)
set(KLONDIKE_IMAGE_DECODER "${KLONDIKE_IMAGE_DECODER_DIR}/libstb_image.a")

set(KLONDIKE_WEB_LINK_OPTIONS
  # The main loop blocks and sleeps as it does natively; every sleep unwinds
  # to the browser and comes back.
  # No sleep is reached through a function pointer, which spares the
  # instrumentation of every indirect call (printf's among them).
  "-sASYNCIFY" "-sASYNCIFY_STACK_SIZE=65536" "-sASYNCIFY_IGNORE_INDIRECT=1"
  # The idle wait's sleep until the page has input (page/pageBridge.cpp).
  "-sASYNCIFY_IMPORTS=['sleepUntilInput']"
  # Decoding of the embedded PNG and BMP images from memory, by the page's
  # own libstb_image, which knows those two formats alone (below).
  "-sSTB_IMAGE=1" "-L${KLONDIKE_IMAGE_DECODER_DIR}"
  # The exit handler runs when the game ends (START), and the page is told.
  "-sEXIT_RUNTIME=1"
  "-sENVIRONMENT=web"
  "-sEXPORTED_FUNCTIONS=_main,_malloc,_free,_stbi_load_from_memory,_stbi_image_free"
  # The colour key applied by hand, and the slide shown as it moves.
  "-Wl,--wrap=SDL_SetColorKey,--wrap=SDL_UpdateRect"
  # The addresses of the game's records, as Module._table and the others:
  # the browser test reads the game from there.
  "-Wl,--export=table,--export=cursor,--export=buttons,--export=volume"
  # The page host's JavaScript: keys as the desktop reports them.
  "--pre-js" "${CMAKE_SOURCE_DIR}/page/web.js"
  # The page's side of the game in progress: its number, undo and redo, the
  # address's deal, the win, the game kept in the browser's storage. (As
  # one option: CMake would drop a second "--pre-js" as a repeat.)
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/page/webGame.js")
target_link_options(klondike PRIVATE ${KLONDIKE_WEB_LINK_OPTIONS})
add_dependencies(klondike klondikeimagedecoder)
set_property(TARGET klondike APPEND PROPERTY LINK_DEPENDS "${KLONDIKE_IMAGE_DECODER}")
set_property(TARGET klondike APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/page/web.js")
set_property(TARGET klondike APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/page/webGame.js")

# The solver, in a worker of its own that the page fetches the first time
# the player asks for its help (a hint, "can it still be won?", winnable
# deals): klondike-solver.js and .wasm, started by page/solverWorker.js.
add_executable(klondikesolverworker solver/solverWorker.cpp)
klondike_game_flags(klondikesolverworker)
target_link_libraries(klondikesolverworker PRIVATE klondikesolver)
set_target_properties(klondikesolverworker PROPERTIES
  OUTPUT_NAME klondike-solver SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY "${KLONDIKE_PAGE_DIR}")
target_link_options(klondikesolverworker PRIVATE
  "-sENVIRONMENT=worker" "-sALLOW_MEMORY_GROWTH=1" "--no-entry"
  "-sEXPORTED_FUNCTIONS=_workerTables,_workerCursor,_workerTableBytes,_workerMostSteps,_workerHint,_workerStepsBack,_workerWinnableDeal"
  "-sEXPORTED_RUNTIME_METHODS=UTF8ToString")

# Debian's emcc runs its JavaScript tools with the node on PATH, which may not
# search Debian's own node modules (acorn) where the package put them.
if(EXISTS "/usr/share/nodejs/acorn")
  if(DEFINED ENV{NODE_PATH} AND NOT "$ENV{NODE_PATH}" STREQUAL "")
    set(_klondikeNodePath "/usr/share/nodejs:$ENV{NODE_PATH}")
  else()
    set(_klondikeNodePath "/usr/share/nodejs")
  endif()
  set_property(TARGET klondike PROPERTY RULE_LAUNCH_LINK
    "${CMAKE_COMMAND} -E env NODE_PATH=${_klondikeNodePath}")
  set_property(TARGET klondikesolverworker PROPERTY RULE_LAUNCH_LINK
    "${CMAKE_COMMAND} -E env NODE_PATH=${_klondikeNodePath}")
endif()

# The page itself, its scripts, its manifest and icons, and last the offline worker,
# which names a digest of them all.
find_program(KLONDIKE_NODE node)
if(NOT KLONDIKE_NODE)
  message(FATAL_ERROR "node not found: 'bash scripts/setup.sh web' installs Node.js")
endif()
set(_klondikePageCopies)
foreach(file index.html pageStart.js layout.js pageButtons.js pageAccess.js offline.js solverClient.js solverWorker.js manifest.webmanifest icon-192.png icon-512.png icon-maskable-512.png favicon.png)
  add_custom_command(OUTPUT "${KLONDIKE_PAGE_DIR}/${file}"
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/page/${file}" "${KLONDIKE_PAGE_DIR}/${file}"
    DEPENDS "${CMAKE_SOURCE_DIR}/page/${file}"
    COMMENT "Copying ${file} into the page")
  list(APPEND _klondikePageCopies "${KLONDIKE_PAGE_DIR}/${file}")
endforeach()
add_custom_command(OUTPUT "${KLONDIKE_PAGE_DIR}/sw.js"
  COMMAND "${KLONDIKE_NODE}" "${CMAKE_SOURCE_DIR}/tools/page/worker.mjs" "${KLONDIKE_PAGE_DIR}"
  DEPENDS klondike klondikesolverworker ${_klondikePageCopies} "${CMAKE_SOURCE_DIR}/page/sw.js"
          "${CMAKE_SOURCE_DIR}/tools/page/worker.mjs" "${CMAKE_SOURCE_DIR}/tools/page/pageFiles.mjs"
  COMMENT "Writing the offline worker")
add_custom_target(webpage ALL DEPENDS "${KLONDIKE_PAGE_DIR}/sw.js")

# The game's link options for a test program of the browser build (the
# corpus games here, the long run in bench/), with the tests' doubles of
# SDL's ticks, delay, updates and blits in front of SDL's.
set(KLONDIKE_WEB_TEST_LINK_OPTIONS
  "-sASYNCIFY" "-sASYNCIFY_STACK_SIZE=65536" "-sASYNCIFY_IGNORE_INDIRECT=1"
  "-sSTB_IMAGE=1" "-L${KLONDIKE_IMAGE_DECODER_DIR}"
  "-sEXIT_RUNTIME=1" "-sENVIRONMENT=web" "-sALLOW_MEMORY_GROWTH=1"
  "-sEXPORTED_FUNCTIONS=_main,_malloc,_free,_stbi_load_from_memory,_stbi_image_free"
  "-Wl,--wrap=SDL_SetColorKey,--wrap=SDL_Delay,--wrap=SDL_GetTicks,--wrap=SDL_UpdateRect,--wrap=SDL_UpperBlit"
  "--pre-js" "${CMAKE_SOURCE_DIR}/page/web.js")

# The browser test: the page in headless Chromium (tests/web). It skips only
# where Chromium cannot start.
if(KLONDIKE_TESTS)
  enable_testing()
  add_test(NAME web_browser
    COMMAND "${KLONDIKE_NODE}" "${CMAKE_SOURCE_DIR}/tests/web/browser.test.mjs" "${KLONDIKE_PAGE_DIR}")
  set_tests_properties(web_browser PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900)
  # The page server (tools/page/serve.mjs) under a table of bad requests.
  add_test(NAME web_server
    COMMAND "${KLONDIKE_NODE}" "${CMAKE_SOURCE_DIR}/tests/web/server.test.mjs" "${KLONDIKE_PAGE_DIR}")
  set_tests_properties(web_server PROPERTIES TIMEOUT 120)
  # The page as an app: installable, offline, updated between games,
  # published under a sub-path, laid out whole in every window.
  add_test(NAME web_app
    COMMAND "${KLONDIKE_NODE}" "${CMAKE_SOURCE_DIR}/tests/web/app.test.mjs" "${KLONDIKE_PAGE_DIR}")
  set_tests_properties(web_app PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900)
  # The pointer (mouse, finger), the page's buttons and gamepads.
  add_test(NAME web_pointer
    COMMAND "${KLONDIKE_NODE}" "${CMAKE_SOURCE_DIR}/tests/web/pointer.test.mjs" "${KLONDIKE_PAGE_DIR}")
  set_tests_properties(web_pointer PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900)
  # Numbered deals, undo and redo, the won banner and the kept game.
  add_test(NAME web_deal
    COMMAND "${KLONDIKE_NODE}" "${CMAKE_SOURCE_DIR}/tests/web/deal.test.mjs" "${KLONDIKE_PAGE_DIR}")
  set_tests_properties(web_deal PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900)
  # The statistics: the page's button and S, kept across a reload, damaged copies.
  add_test(NAME web_statistics
    COMMAND "${KLONDIKE_NODE}" "${CMAKE_SOURCE_DIR}/tests/web/statistics.test.mjs" "${KLONDIKE_PAGE_DIR}")
  set_tests_properties(web_statistics PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900)

  # The page without sight or pointer: the words of every move in the live
  # region and the accessibility tree, a deal won from the words alone, the
  # audit (axe-core), every control reached with Tab and its key.
  add_test(NAME web_words
    COMMAND "${KLONDIKE_NODE}" "${CMAKE_SOURCE_DIR}/tests/web/words.test.mjs" "${KLONDIKE_PAGE_DIR}")
  set_tests_properties(web_words PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900)

  # The solver's help: fetched when first asked for, the hint, the finish.
  add_test(NAME web_solver
    COMMAND "${KLONDIKE_NODE}" "${CMAKE_SOURCE_DIR}/tests/web/solver.test.mjs" "${KLONDIKE_PAGE_DIR}")
  set_tests_properties(web_solver PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900)

  # The same game in the browser: every game of the fuzz corpus played by
  # the page's game library, in a page of its own (build/web/corpus), prints
  # its recorded transcript (tests/web/corpusGame.cpp, sameGame.test.mjs).
  # The test doubles of the other builds' tests stand in front of SDL's
  # ticks, delay, updates and blits; the update is passed on to the page's.
  set(KLONDIKE_CORPUS_DIR "${CMAKE_BINARY_DIR}/corpus")
  add_executable(corpusgame
    ${CMAKE_SOURCE_DIR}/tests/web/corpusGame.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/testSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/invariants.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/stressInvariants.cpp
    ${CMAKE_SOURCE_DIR}/tests/stress/stressDriver.cpp
    ${CMAKE_SOURCE_DIR}/tests/stress/blitWatch.cpp)
  set_target_properties(corpusgame PROPERTIES CXX_STANDARD 17 CXX_STANDARD_REQUIRED ON
    OUTPUT_NAME corpusGame SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${KLONDIKE_CORPUS_DIR}")
  target_include_directories(corpusgame PRIVATE
    ${CMAKE_SOURCE_DIR}/tests/support ${CMAKE_SOURCE_DIR}/tests/stress ${CMAKE_SOURCE_DIR}/fuzz)
  target_compile_options(corpusgame PRIVATE -Wall -Wextra)
  target_link_libraries(corpusgame PRIVATE klondikegame klondikeroomheaders)
  add_dependencies(corpusgame klondikeimagedecoder)
  target_link_options(corpusgame PRIVATE ${KLONDIKE_WEB_TEST_LINK_OPTIONS}
    "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/fuzz/corpus@/corpus"
    "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/tests/data/transcripts@/transcripts")
  file(GLOB _klondikeCorpusFiles CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/fuzz/corpus/*" "${CMAKE_SOURCE_DIR}/tests/data/transcripts/*")
  set_property(TARGET corpusgame APPEND PROPERTY LINK_DEPENDS
    "${CMAKE_SOURCE_DIR}/page/web.js" "${KLONDIKE_IMAGE_DECODER}" ${_klondikeCorpusFiles})
  if(_klondikeNodePath)
    set_property(TARGET corpusgame PROPERTY RULE_LAUNCH_LINK
      "${CMAKE_COMMAND} -E env NODE_PATH=${_klondikeNodePath}")
  endif()
  add_test(NAME web_same_game
    COMMAND "${KLONDIKE_NODE}" "${CMAKE_SOURCE_DIR}/tests/web/sameGame.test.mjs"
            "${KLONDIKE_CORPUS_DIR}" "${CMAKE_SOURCE_DIR}")
  set_tests_properties(web_same_game PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900)
endif()
