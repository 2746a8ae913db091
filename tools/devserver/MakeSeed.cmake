# The content build's seed of the development backend: the server configuration, pointing this build
# at the content version content/build.json names, and the characters of the ranking table.
#   cmake -DCONTENT=<content/> -DTEMPLATE=<ServerConfig.json.in> -DOUT=<folder> -P MakeSeed.cmake
file(READ "${CONTENT}/build.json" build)
string(JSON BUNDLE_VERSION GET "${build}" BUNDLE_VERSION)
file(MAKE_DIRECTORY "${OUT}")
configure_file("${TEMPLATE}" "${OUT}/ServerConfig.json" @ONLY)

file(READ "${CONTENT}/packs/scripts/Scripts/RANKING.json" ranking)
string(JSON count LENGTH "${ranking}")
set(codes "")
if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        string(JSON code GET "${ranking}" ${i} CHAR_CODE)
        list(APPEND codes "${code}")
    endforeach()
endif()
list(JOIN codes ", " joined)
file(WRITE "${OUT}/Ranking.json.tmp" "[${joined}]\n")
file(RENAME "${OUT}/Ranking.json.tmp" "${OUT}/Ranking.json")
