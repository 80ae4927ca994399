# The rooms: each one concern in a folder of its own (the console's game in
# six), one library, and one header that is its whole interface. A room may
# include the headers of the rooms it names here and no others: each library
# sees only its own folders and the headers of the rooms it may include, and
# tools/rooms/rooms.py checks every #include against this table (a CTest
# test) and draws the picture of it in docs/development.md.
#
# A room named with "+" is one whose header the room's own header includes:
# what may include the room may then reach that one's headers too.
set(KLONDIKE_ROOMS
  # room          | folders                                 | may include
  "host           | host                                    | "
  "game           | shell rules input cursor render assets  | host"
  "session        | session                                 | +game"
  "controls       | controls                                | game session"
  "words          | words                                   | +game session"
  "solver         | solver                                  | +game session"
  "desktop        | desktop                                 | host session controls desktopWindow words solver"
  "desktopWindow  | desktopWindow                           | "
  "page           | page                                    | host game session controls words"
)

# Reads the table into KLONDIKE_ROOM_<room>_FOLDERS and _USES (each a list;
# a "+" kept on a room of USES).
function(klondike_read_rooms)
  set(names)
  foreach(row IN LISTS KLONDIKE_ROOMS)
    string(REPLACE "|" ";" cells "${row}")
    list(GET cells 0 room)
    list(GET cells 1 folders)
    list(GET cells 2 uses)
    string(STRIP "${room}" room)
    string(STRIP "${folders}" folders)
    string(STRIP "${uses}" uses)
    separate_arguments(folders UNIX_COMMAND "${folders}")
    separate_arguments(uses UNIX_COMMAND "${uses}")
    list(APPEND names ${room})
    set(KLONDIKE_ROOM_${room}_FOLDERS ${folders} PARENT_SCOPE)
    set(KLONDIKE_ROOM_${room}_USES ${uses} PARENT_SCOPE)
  endforeach()
  set(KLONDIKE_ROOM_NAMES ${names} PARENT_SCOPE)
endfunction()
klondike_read_rooms()

# The flags of the game's own code, every room's.
function(klondike_game_flags target)
  set_target_properties(${target} PROPERTIES CXX_STANDARD 98 CXX_STANDARD_REQUIRED ON CXX_EXTENSIONS OFF)
  target_compile_options(${target} PRIVATE -Wall -Wextra -pedantic)
  if(KLONDIKE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(KLONDIKE_CONSOLE)
    target_compile_options(${target} PRIVATE ${CONSOLE_CPU_FLAGS})
  endif()
endfunction()

# A room's library: its sources, its own folders on its own include path,
# its header's folders on the path of what links it, and the libraries of
# the rooms it may include linked (their headers on its path, theirs
# alone). KLONDIKE_ROOM_<room>_TARGET names the library whose headers a
# room's user gets; a room left out of a build has none, and a room using
# it fails to configure.
macro(klondike_room room target)
  set(KLONDIKE_ROOM_${room}_TARGET ${target})
  get_target_property(_roomType ${target} TYPE)
  foreach(_folder IN LISTS KLONDIKE_ROOM_${room}_FOLDERS)
    if(_roomType STREQUAL "INTERFACE_LIBRARY")
      target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR}/${_folder})
    elseif(_roomType STREQUAL "MODULE_LIBRARY")
      target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/${_folder})
    else()
      target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/${_folder})
    endif()
  endforeach()
  if(NOT _roomType STREQUAL "INTERFACE_LIBRARY")
    klondike_game_flags(${target})
    foreach(_used IN LISTS KLONDIKE_ROOM_${room}_USES)
      set(_scope PRIVATE)
      if(_used MATCHES "^\\+")
        set(_scope PUBLIC)
        string(SUBSTRING "${_used}" 1 -1 _used)
      endif()
      if(NOT KLONDIKE_ROOM_${_used}_TARGET)
        message(FATAL_ERROR "room ${room} uses room ${_used}, which this build does not have")
      endif()
      target_link_libraries(${target} ${_scope} ${KLONDIKE_ROOM_${_used}_TARGET})
    endforeach()
  endif()
endmacro()
