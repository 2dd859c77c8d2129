# brinto_optional_part(VARIABLE WHAT [MISSING...]): decides whether an optional part of
# the build (the tests, the benchmarks) is built. MISSING names what the part needs
# and was not found. VARIABLE left unset: the part is built when nothing is missing.
# VARIABLE set ON with something missing: the configure stops and names it.
# VARIABLE set OFF: the part is left out.
function(brinto_optional_part variable what)
    set(missing ${ARGN})
    list(JOIN missing ", " missing_text)
    if(NOT DEFINED ${variable})
        if(missing)
            message(STATUS "Building without ${what}, not found: ${missing_text}")
            set(${variable} OFF PARENT_SCOPE)
        else()
            set(${variable} ON PARENT_SCOPE)
        endif()
    elseif(${variable} AND missing)
        message(FATAL_ERROR
            "${variable} is ON, but ${what} need what was not found: ${missing_text}. "
            "Install it (bash scripts/install-deps.sh all) or configure with -D${variable}=OFF.")
    endif()
endfunction()
