# Installing the tool, its manual page, and the event and model libraries for other programs;
# and packaging all of it as a Debian package.
include(CMakePackageConfigHelpers)

install(TARGETS playsearch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(TARGETS playsearch_events playsearch_xml playsearch_binding playsearch_model
        EXPORT playsearchTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
# TextRoom.h (the element's growth rule, shared with its test) and RoomPoisoning.h (the storage's
# word to AddressSanitizer) serve our sources alone: no installed header includes them.
foreach(folder xml binding plays)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${folder}/
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/playsearch/${folder}
          FILES_MATCHING PATTERN "*.h" PATTERN "TextRoom.h" EXCLUDE
          PATTERN "RoomPoisoning.h" EXCLUDE)
endforeach()

set(PLAYSEARCH_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/playsearch)
install(EXPORT playsearchTargets NAMESPACE playsearch:: DESTINATION ${PLAYSEARCH_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/playsearchConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/playsearchConfig.cmake
                              INSTALL_DESTINATION ${PLAYSEARCH_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/playsearchConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/playsearchConfig.cmake
              ${PROJECT_BINARY_DIR}/playsearchConfigVersion.cmake
        DESTINATION ${PLAYSEARCH_CMAKE_DIR})

set(CPACK_PACKAGE_NAME playsearch)
set(CPACK_PACKAGE_VENDOR "The playsearch developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "The playsearch developers <playsearch@localhost>")
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
# The Expat runtime and the C++ runtime come from what the binary links against.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
