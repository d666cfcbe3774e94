# What `cmake --install` puts in place: the two libraries, their public headers, the resource
# bundle beside the libraries (where the platform looks for it), a CMake package and a pkg-config
# file. The testing library, the sandbox server and the example only on their own options.
include(CMakePackageConfigHelpers)

set(_tessaline_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Tessaline)

install(TARGETS tessaline tessaline_platform EXPORT TessalineTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
# The public headers include the platform layer's, so its whole public tree goes with them.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/ ${PROJECT_SOURCE_DIR}/platform/include/
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
    FILES_MATCHING PATTERN "*.hpp")
install(FILES ${PROJECT_BINARY_DIR}/include/tessaline/Version.hpp
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tessaline)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/ DESTINATION ${CMAKE_INSTALL_LIBDIR}/Tessaline.bundle)

install(EXPORT TessalineTargets NAMESPACE Tessaline:: DESTINATION ${_tessaline_package_dir})
get_target_property(TESSALINE_INSTALLED_TYPE tessaline TYPE)
# Where the package says the bundle is, for a host that ships it beside its own program.
set(TESSALINE_INSTALLED_BUNDLE_DIR ${CMAKE_INSTALL_LIBDIR}/Tessaline.bundle)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/TessalineConfig.cmake.in
    ${PROJECT_BINARY_DIR}/TessalineConfig.cmake
    INSTALL_DESTINATION ${_tessaline_package_dir}
    PATH_VARS TESSALINE_INSTALLED_BUNDLE_DIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/TessalineConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/TessalineConfig.cmake ${PROJECT_BINARY_DIR}/TessalineConfigVersion.cmake
    DESTINATION ${_tessaline_package_dir})

# tessaline.pc finds the prefix from where it lies (${pcfiledir}), so the installed tree can be
# moved and `cmake --install --prefix` may choose another prefix than the configured one. Under an
# absolute library folder it cannot: it is then written when installing, naming that prefix.
set(_tessaline_pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
foreach(_tessaline_dir LIBDIR INCLUDEDIR)
    if(IS_ABSOLUTE "${CMAKE_INSTALL_${_tessaline_dir}}")
        set(TESSALINE_PC_${_tessaline_dir} "${CMAKE_INSTALL_${_tessaline_dir}}")
    else()
        set(TESSALINE_PC_${_tessaline_dir} "\${prefix}/${CMAKE_INSTALL_${_tessaline_dir}}")
    endif()
endforeach()
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
    set(TESSALINE_PC_PREFIX "@TESSALINE_PC_PREFIX@")
    configure_file(${CMAKE_CURRENT_LIST_DIR}/tessaline.pc.in ${PROJECT_BINARY_DIR}/tessaline.pc.in @ONLY)
    install(CODE "
        set(TESSALINE_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
        configure_file(\"${PROJECT_BINARY_DIR}/tessaline.pc.in\" \"${PROJECT_BINARY_DIR}/tessaline.pc\" @ONLY)")
else()
    file(RELATIVE_PATH _tessaline_pc_to_prefix /prefix/${_tessaline_pc_dir} /prefix)
    string(REGEX REPLACE "/$" "" _tessaline_pc_to_prefix "${_tessaline_pc_to_prefix}")
    set(TESSALINE_PC_PREFIX "\${pcfiledir}/${_tessaline_pc_to_prefix}")
    configure_file(${CMAKE_CURRENT_LIST_DIR}/tessaline.pc.in ${PROJECT_BINARY_DIR}/tessaline.pc @ONLY)
endif()
install(FILES ${PROJECT_BINARY_DIR}/tessaline.pc DESTINATION ${_tessaline_pc_dir})

if(TESSALINE_INSTALL_TESTING)
    install(TARGETS tessaline_testing EXPORT TessalineTestingTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
    # The rest reaches into the kit's own sources, its JSON or the platform's test hooks, which are
    # not installed.
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/testing/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        FILES_MATCHING PATTERN "*.hpp" PATTERN "FakeCollector.hpp" EXCLUDE
        PATTERN "KitEnvironment.hpp" EXCLUDE PATTERN "SettingsOverride.hpp" EXCLUDE
        PATTERN "TemporaryStores.hpp" EXCLUDE PATTERN "TestScreens.hpp" EXCLUDE
        PATTERN "VirtualTime.hpp" EXCLUDE)
    install(EXPORT TessalineTestingTargets NAMESPACE Tessaline:: DESTINATION ${_tessaline_package_dir})
endif()
# The programs find the libraries in the prefix they are installed under.
file(RELATIVE_PATH _tessaline_bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
if(TESSALINE_INSTALL_SANDBOX)
    install(TARGETS sandbox_server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TESSALINE_INSTALL_EXAMPLES)
    set_target_properties(host_app PROPERTIES INSTALL_RPATH "$ORIGIN/${_tessaline_bin_to_lib}")
    install(TARGETS host_app RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
