# What every Brinto CMake project shares (the game's build and the fuzz build): where
# Debian puts the tools and sources the builds use, and the helper for libraries
# that must always be linked whole. Set a cache variable to build on another system.

set(BRINTO_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
    "GoogleTest's sources (Debian's googletest), built with the cross compiler for windows")
set(BRINTO_CLANG_VERSION 14 CACHE STRING
    "The clang (clang-N, with libclang-rt-N-dev) that builds the fuzz harnesses")
find_program(BRINTO_IDENTIFY identify PATHS /usr/bin NO_DEFAULT_PATH
             DOC "ImageMagick's identify, the asset tests' third-party reader")

# brinto_always_linked(NAME [EXCLUDE_FROM_ALL] SOURCES...): the sources as the object
# library NAME_objects (give it its include directories and libraries), and NAME,
# which a program links: it puts those objects on the link line ahead of every
# library. The platform core and such a library (a video backend, the embedded
# resource table, the host main) call each other, so no link order may drop one of
# their symbols. EXCLUDE_FROM_ALL builds the objects only for a program that links them.
function(brinto_always_linked name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "EXCLUDE_FROM_ALL" "" "")
    set(exclude)
    if(arg_EXCLUDE_FROM_ALL)
        set(exclude EXCLUDE_FROM_ALL)
    endif()
    add_library(${name}_objects OBJECT ${exclude} ${arg_UNPARSED_ARGUMENTS})
    target_link_libraries(${name}_objects PRIVATE brinto_warnings)
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${name}_objects $<TARGET_OBJECTS:${name}_objects>)
endfunction()
