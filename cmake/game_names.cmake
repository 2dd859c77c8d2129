# The game's names as the build writes them into files and texts.
#
# brinto_game_file(NAME OUT): the file name of the game NAME, in lower case with a
# hyphen for each run of other characters and none at either end ("Star Pause":
# star-pause); the configure stops with the reason when NAME has a character no text
# of the build can hold as it is (", \, <, > or &) or makes no file name of two or
# more letters and digits.
#
# brinto_game_caption(LINES OUT): the caption from the lines of display/game_title.h
# that name GAME_TITLE; the configure stops with the reason unless one of them is the
# plain literal `constexpr const char *GAME_TITLE = "...";` without those characters.
function(brinto_game_file name out)
    if(name MATCHES "[\"\\<>&]")
        message(FATAL_ERROR "BRINTO_GAME_NAME \"${name}\": the name goes into the menu entry "
                            "and the page's manifest as it is, without \", \\, <, > or &")
    endif()
    string(TOLOWER "${name}" file)
    string(REGEX REPLACE "[^a-z0-9]+" "-" file "${file}")
    string(REGEX REPLACE "^-+|-+$" "" file "${file}")
    if(NOT file MATCHES "^[a-z0-9][a-z0-9-]+$")
        message(FATAL_ERROR "BRINTO_GAME_NAME \"${name}\" makes the file name \"${file}\": it "
                            "needs two or more of the letters a to z and digits")
    endif()
    set(${out} ${file} PARENT_SCOPE)
endfunction()

function(brinto_game_caption lines out)
    if(NOT lines MATCHES "^constexpr const char \\*GAME_TITLE = \"([^\"\\<>&]+)\"")
        message(FATAL_ERROR "display/game_title.h: GAME_TITLE must be a plain string literal on "
                            "a line of its own, without \", \\, <, > or &: found '${lines}'")
    endif()
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
