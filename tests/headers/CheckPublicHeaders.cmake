# Run as `cmake "-DHEADERS_DIRS=<dir>;<dir>" -P CheckPublicHeaders.cmake`: fails, listing each
# line, when an installed header under the folders names what only the kit may see.
set(headers "")
foreach(dir IN LISTS HEADERS_DIRS)
    file(GLOB_RECURSE found_here ${dir}/*.hpp)
    if(NOT found_here)
        message(FATAL_ERROR "No installed headers under ${dir}")
    endif()
    list(APPEND headers ${found_here})
endforeach()
set(found "")
foreach(header IN LISTS headers)
    file(READ ${header} text)
    # A semicolon would split the matched lines as a CMake list.
    string(REPLACE ";" "," text "${text}")
    # `detail` as a word: "details" in a comment is no namespace.
    string(REGEX MATCHALL "[^\n]*([^A-Za-z_]detail[^A-Za-z_]|ForTesting|nlohmann)[^\n]*" lines
           "\n${text}\n")
    foreach(line IN LISTS lines)
        string(STRIP "${line}" line)
        string(APPEND found "  ${header}: ${line}\n")
    endforeach()
endforeach()
if(found)
    message(FATAL_ERROR "Installed headers name the kit's internals:\n${found}")
endif()
list(LENGTH headers count)
message(STATUS "${count} installed headers name only the host's API")
