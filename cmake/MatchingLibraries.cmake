# The libraries the search options stand on: utf8proc (case folding, normalisation, character
# categories) and RE2 (regular expressions in linear time), both through pkg-config's imported
# targets, so that their include folders and link flags come from the packages themselves.
find_package(PkgConfig)
if(PkgConfig_FOUND)
  pkg_check_modules(UTF8PROC IMPORTED_TARGET libutf8proc)
  pkg_check_modules(RE2 IMPORTED_TARGET re2)
endif()
if(NOT PkgConfig_FOUND OR NOT UTF8PROC_FOUND OR NOT RE2_FOUND)
  message(FATAL_ERROR "The search options need utf8proc and RE2, found through pkg-config: install "
                      "pkg-config, libutf8proc-dev and libre2-dev (scripts/install-deps tool does).")
endif()
