# rzcgi_public_headers(<dir> <version>)
#
# Writes <dir>/rzcgi/version.h, the generated public header: the version
# <version> (major.minor.patch) as RZCGI_VERSION_MAJOR, _MINOR, _PATCH and
# RZCGI_VERSION, and how the C++ standard library is set up for this build
# (_GLIBCXX_USE_CXX11_ABI, _GLIBCXX_DEBUG), which rzcgi/abi.h compares a
# program against. The set-up is read by compiling with the flags of this
# build (CMAKE_CXX_FLAGS and those of CMAKE_BUILD_TYPE); the library's own
# sources include rzcgi/abi.h too, so a value that did not match how the
# library is really compiled would stop its build.
include(CheckCXXSourceCompiles)

function(rzcgi_public_headers dir version)
  if(NOT version MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
    message(FATAL_ERROR "rzcgi_public_headers: version \"${version}\" is not major.minor.patch")
  endif()
  set(RZCGI_VERSION_MAJOR ${CMAKE_MATCH_1})
  set(RZCGI_VERSION_MINOR ${CMAKE_MATCH_2})
  set(RZCGI_VERSION_PATCH ${CMAKE_MATCH_3})
  # The combined number has two digits each for minor and patch.
  if(RZCGI_VERSION_MINOR GREATER 99 OR RZCGI_VERSION_PATCH GREATER 99)
    message(FATAL_ERROR "rzcgi_public_headers: minor and patch of ${version} must be below 100")
  endif()
  math(EXPR RZCGI_VERSION_NUMBER
    "${RZCGI_VERSION_MAJOR} * 10000 + ${RZCGI_VERSION_MINOR} * 100 + ${RZCGI_VERSION_PATCH}")

  string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
  set(CMAKE_REQUIRED_FLAGS "${CMAKE_CXX_FLAGS_${config}}")
  set(CMAKE_REQUIRED_QUIET ON)
  # Asked again at every configure: the flags may have changed since.
  foreach(check CXX11_ABI GLIBCXX_DEBUG)
    unset(RZCGI_HAS_${check})
    unset(RZCGI_HAS_${check} CACHE)
  endforeach()
  check_cxx_source_compiles("
    #include <cstddef>
    #if !defined(__GLIBCXX__) || !_GLIBCXX_USE_CXX11_ABI
    #error old std::string
    #endif
    int main() { return 0; }" RZCGI_HAS_CXX11_ABI)
  check_cxx_source_compiles("
    #include <cstddef>
    #ifndef _GLIBCXX_DEBUG
    #error no debug mode
    #endif
    int main() { return 0; }" RZCGI_HAS_GLIBCXX_DEBUG)
  set(RZCGI_BUILT_CXX11_ABI 0)
  set(RZCGI_BUILT_GLIBCXX_DEBUG 0)
  set(debug_mode "without")
  if(RZCGI_HAS_CXX11_ABI)
    set(RZCGI_BUILT_CXX11_ABI 1)
  endif()
  if(RZCGI_HAS_GLIBCXX_DEBUG)
    set(RZCGI_BUILT_GLIBCXX_DEBUG 1)
    set(debug_mode "with")
  endif()
  message(STATUS "rzcgi ${version}: _GLIBCXX_USE_CXX11_ABI=${RZCGI_BUILT_CXX11_ABI}, "
    "${debug_mode} _GLIBCXX_DEBUG")

  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/version.h.in ${dir}/rzcgi/version.h @ONLY)
endfunction()
