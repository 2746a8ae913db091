# Warnings and sanitizers shared by every target of the project.
#
# Reads CINESTORY_WERROR (warnings fail the build), CINESTORY_SANITIZE (AddressSanitizer and
# UndefinedBehaviorSanitizer) and CINESTORY_FUZZ (clang: the same sanitizers plus the coverage libFuzzer
# steers by, for the targets in fuzz/); all are set by the presets in CMakePresets.json.
include_guard(GLOBAL)

if(CINESTORY_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "CINESTORY_FUZZ needs clang (libFuzzer); configure with the fuzz preset")
endif()

function(cinestory_target_options target)
    if(NOT TARGET ${target})
        message(FATAL_ERROR "cinestory_target_options: no target named '${target}'")
    endif()
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        return()
    endif()

    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        # Header-only targets compile nothing themselves; their consumers bring their own warnings.
        set(shared INTERFACE)
    else()
        set(shared PUBLIC)
        target_compile_options(${target} PRIVATE
            -Wall -Wextra -Wpedantic -Wshadow
            $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor -Woverloaded-virtual>)
        if(CINESTORY_WERROR)
            target_compile_options(${target} PRIVATE -Werror)
        endif()
        # GCC 12 at -O3 warns of overlapping copies inside libstdc++'s own string concatenation
        # (operator+ of a literal and a string), which do not overlap; it is fixed in GCC 13.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
            target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-restrict>)
        endif()
    endif()

    # A program loads only the shared objects it calls into: a library named on the link line for nothing
    # costs its loading and relocation before main() on every start.
    if(type STREQUAL "EXECUTABLE" OR type STREQUAL "SHARED_LIBRARY")
        target_link_options(${target} PRIVATE LINKER:--as-needed)
    endif()

    if(CINESTORY_FUZZ)
        # The fuzz targets add -fsanitize=fuzzer, which brings libFuzzer's main; everything else only gets
        # the coverage hooks, so that the game, the tools and the tests still link on their own. Clang 14
        # cannot assemble the function-type check beside the coverage sections ("Cannot represent a
        # difference across sections"), so that one check of the undefined group stays off.
        set(sanitize -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-sanitize-recover=undefined)
        target_compile_options(${target} ${shared} ${sanitize} -fno-omit-frame-pointer)
        target_link_options(${target} ${shared} ${sanitize})
    elseif(CINESTORY_SANITIZE)
        # Public, so that whatever links an instrumented library is instrumented and linked with the
        # runtime too; -fno-sanitize-recover makes undefined behaviour fail the test that hit it.
        set(sanitize -fsanitize=address,undefined -fno-sanitize-recover=undefined)
        target_compile_options(${target} ${shared} ${sanitize} -fno-omit-frame-pointer)
        target_link_options(${target} ${shared} ${sanitize})
    endif()
endfunction()
