# Expat before its large-token fix re-scans an unfinished token from its start on every chunk it
# is given, so one attribute, comment or tag name of a few megabytes takes minutes to load. Fixed
# versions declare XML_SetReparseDeferralEnabled, which the stream parser turns on; without it the
# build stops unless PLAYSEARCH_ALLOW_SLOW_EXPAT is set.
include(CheckCXXSymbolExists)

option(PLAYSEARCH_ALLOW_SLOW_EXPAT "Build even against an Expat without the large-token fix" OFF)

# A failed check is not cached, so that configuring again after an upgrade sees the new header.
if(NOT PLAYSEARCH_EXPAT_REPARSE_DEFERRAL)
  unset(PLAYSEARCH_EXPAT_REPARSE_DEFERRAL CACHE)
endif()
set(CMAKE_REQUIRED_INCLUDES ${EXPAT_INCLUDE_DIRS})
set(CMAKE_REQUIRED_LIBRARIES ${EXPAT_LIBRARIES})
check_cxx_symbol_exists(XML_SetReparseDeferralEnabled expat.h PLAYSEARCH_EXPAT_REPARSE_DEFERRAL)
unset(CMAKE_REQUIRED_INCLUDES)
unset(CMAKE_REQUIRED_LIBRARIES)

if(NOT PLAYSEARCH_EXPAT_REPARSE_DEFERRAL)
  string(CONCAT playsearch_expat_problem
    "The Expat found (${EXPAT_VERSION_STRING}, header in ${EXPAT_INCLUDE_DIRS}) lacks "
    "XML_SetReparseDeferralEnabled: it re-scans an unfinished token on every 1024-byte chunk, so a "
    "document with one large attribute, comment or tag name takes minutes to load "
    "(CVE-2023-52425). Install an Expat that has the fix: on Debian 12, upgrade libexpat1-dev "
    "(apt-get update && apt-get install libexpat1-dev, 2.5.0-1+deb12u2 or later); Ubuntu 24.04 "
    "and Expat 2.6.0 or later have it. Then configure again.")
  if(PLAYSEARCH_ALLOW_SLOW_EXPAT)
    message(WARNING "${playsearch_expat_problem} Building anyway (PLAYSEARCH_ALLOW_SLOW_EXPAT); "
            "the large-token tests are skipped.")
  else()
    message(FATAL_ERROR "${playsearch_expat_problem} To build anyway, with that stall, configure "
            "with -DPLAYSEARCH_ALLOW_SLOW_EXPAT=ON.")
  endif()
endif()
