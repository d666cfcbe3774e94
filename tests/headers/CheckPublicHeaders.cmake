# Run as `cmake -DHEADERS_DIR=<dir> -P CheckPublicHeaders.cmake`: fails, listing each line, when
# a public header names what only the kit may see.
file(GLOB headers ${HEADERS_DIR}/*.hpp)
if(NOT headers)
    message(FATAL_ERROR "No public headers under ${HEADERS_DIR}")
endif()
set(found "")
foreach(header IN LISTS headers)
    file(READ ${header} text)
    # A semicolon would split the matched lines as a CMake list.
    string(REPLACE ";" "," text "${text}")
    string(REGEX MATCHALL "[^\n]*(detail::|namespace detail|ForTesting|nlohmann)[^\n]*" lines
           "${text}")
    foreach(line IN LISTS lines)
        string(APPEND found "  ${header}: ${line}\n")
    endforeach()
endforeach()
if(found)
    message(FATAL_ERROR "Public headers name the kit's internals:\n${found}")
endif()
list(LENGTH headers count)
message(STATUS "${count} public headers name only the host's API")
