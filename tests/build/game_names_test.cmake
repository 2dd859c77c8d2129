# The game's names as cmake/game_names.cmake makes them: each row a name or a line of
# display/game_title.h and the file name or caption it gives, or the start of the
# message that stops the configure. Every row runs in a cmake of its own, since a
# refused name ends the script it is read in.
#   cmake -DGAME_NAMES=cmake/game_names.cmake -P game_names_test.cmake
cmake_minimum_required(VERSION 3.25)
if(DEFINED KIND)
    include(${GAME_NAMES})
    if(KIND STREQUAL "file")
        brinto_game_file("${INPUT}" made)
    else()
        brinto_game_caption("${INPUT}" made)
    endif()
    message("made: ${made}")
    return()
endif()

# kind | input | what it makes ("made: ...") or the message's first words
set(rows
    "file|Brinto|made: brinto"
    "file|Star Pause|made: star-pause"
    "file|  Star -- Pause!  |made: star-pause"
    "file|R2 D2|made: r2-d2"
    "file|Ünïcode Quest|made: n-code-quest"
    "file|Tom's Game|made: tom-s-game"
    "file|X|makes the file name \"x\""
    "file|!!!|makes the file name \"\""
    "file|Rock & Roll|the name goes into the menu entry"
    "file|<b>Bold</b>|the name goes into the menu entry"
    "file|Say \"hi\"|the name goes into the menu entry"
    "caption|constexpr const char *GAME_TITLE = \"2D Game Brinto\"|made: 2D Game Brinto"
    "caption|constexpr const char *GAME_TITLE = \"Star Pause\"|made: Star Pause"
    "caption|constexpr const char *GAME_TITLE = \"A & B\"|GAME_TITLE must be a plain string"
    "caption|constexpr const char *GAME_TITLE = \"\"|GAME_TITLE must be a plain string"
    "caption|const char *GAME_TITLE = \"Star Pause\"|GAME_TITLE must be a plain string"
    "caption||GAME_TITLE must be a plain string")
set(failed 0)
foreach(row IN LISTS rows)
    string(REPLACE "|" ";" fields "${row}")
    list(GET fields 0 kind)
    list(GET fields 1 input)
    list(GET fields 2 wanted)
    execute_process(COMMAND ${CMAKE_COMMAND} -DKIND=${kind} "-DINPUT=${input}"
                            -DGAME_NAMES=${GAME_NAMES} -P ${CMAKE_CURRENT_LIST_FILE}
                    OUTPUT_VARIABLE out ERROR_VARIABLE said RESULT_VARIABLE result)
    string(REGEX REPLACE "[ \n]+" " " said "${said}")
    string(FIND "${said}" "${wanted}" at)
    string(FIND "${wanted}" "made: " made)
    if(at EQUAL -1 OR (made EQUAL 0 AND NOT result EQUAL 0) OR
       (NOT made EQUAL 0 AND result EQUAL 0))
        message(SEND_ERROR "${kind} '${input}': wanted '${wanted}', exit ${result}: ${said}")
        math(EXPR failed "${failed} + 1")
    endif()
endforeach()
if(failed)
    message(FATAL_ERROR "${failed} rows went otherwise")
endif()
message("passed")
