# Writes the page's service worker into FOLDER from TEMPLATE: the files it keeps
# (KEPT, a list, "./" for the folder's index.html) and the hash of their contents that
# names its store, after the game's file name (GAME_FILE), so that a new build's files
# replace the ones kept.
#   cmake -DFOLDER=... -DTEMPLATE=... -DKEPT=... -DGAME_FILE=... -P keep_files.cmake
set(hashes "")
set(quoted "")
foreach(file IN LISTS KEPT)
    list(APPEND quoted "\"${file}\"")
    if(NOT file STREQUAL "./")
        if(NOT EXISTS ${FOLDER}/${file})
            message(FATAL_ERROR "the page's file ${FOLDER}/${file} is missing")
        endif()
        file(SHA256 ${FOLDER}/${file} hash)
        string(APPEND hashes "${file} ${hash}\n")
    endif()
endforeach()
string(SHA256 build "${hashes}")
string(SUBSTRING ${build} 0 16 BRINTO_PAGE_BUILD)
list(JOIN quoted ", " BRINTO_PAGE_KEPT)
configure_file(${TEMPLATE} ${FOLDER}/service_worker.js @ONLY)
