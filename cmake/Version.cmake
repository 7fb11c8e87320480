# The game's version, read from assets/versions.txt: the same file the running game reads, so the
# version of --version, of the menu, of the manual page and of the packages is one. The file is a
# header line, then "bundle=X.Y.Z", then "build=N" (the game takes the value after the "=" of the
# second and third lines, and so does this), then "released=YYYY-MM-DD", the date of that version
# the AppStream metainfo gives.
set(CAMINHOS_VERSIONS_FILE ${CMAKE_CURRENT_SOURCE_DIR}/assets/versions.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CAMINHOS_VERSIONS_FILE})
file(STRINGS ${CAMINHOS_VERSIONS_FILE} caminhos_version_lines)
list(LENGTH caminhos_version_lines caminhos_version_count)
if(caminhos_version_count LESS 4)
  message(FATAL_ERROR
    "${CAMINHOS_VERSIONS_FILE} needs a header line, then bundle=X.Y.Z, build=N and released=YYYY-MM-DD lines")
endif()
list(GET caminhos_version_lines 1 caminhos_bundle_line)
list(GET caminhos_version_lines 2 caminhos_build_line)
list(GET caminhos_version_lines 3 caminhos_released_line)
string(REGEX REPLACE "^[^=]*=([^=\r]*).*$" "\\1" CAMINHOS_BUNDLE_VERSION "${caminhos_bundle_line}")
string(REGEX REPLACE "^[^=]*=([^=\r]*).*$" "\\1" CAMINHOS_BUILD_NUMBER "${caminhos_build_line}")
string(REGEX REPLACE "^[^=]*=([^=\r]*).*$" "\\1" CAMINHOS_RELEASE_DATE "${caminhos_released_line}")
if(NOT CAMINHOS_BUNDLE_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "${CAMINHOS_VERSIONS_FILE}: the second line must be bundle=X.Y.Z, not '${caminhos_bundle_line}'")
endif()
if(NOT CAMINHOS_BUILD_NUMBER MATCHES "^[0-9]+$")
  message(FATAL_ERROR "${CAMINHOS_VERSIONS_FILE}: the third line must be build=N, not '${caminhos_build_line}'")
endif()
if(NOT CAMINHOS_RELEASE_DATE MATCHES "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
  message(FATAL_ERROR "${CAMINHOS_VERSIONS_FILE}: the fourth line must be released=YYYY-MM-DD, not '${caminhos_released_line}'")
endif()
