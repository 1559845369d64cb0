# rzcgi_pc_paths(<prefix var> <libdir var> <includedir var>)
#
# The values of prefix, libdir and includedir for a pkg-config file installed
# to <libdir>/pkgconfig: the prefix as the way up from that directory
# ("${pcfiledir}/../.." for lib, "${pcfiledir}/../../.." for
# lib/x86_64-linux-gnu), libdir and includedir below it. A libdir or
# includedir given as an absolute path is kept as it is (the file is then
# tied to it), and so is the prefix when libdir is absolute.
function(rzcgi_pc_paths prefix_var libdir_var includedir_var)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
    set(prefix "${CMAKE_INSTALL_PREFIX}")
    set(libdir "${CMAKE_INSTALL_LIBDIR}")
  else()
    # One ".." for every part of <libdir>/pkgconfig.
    string(REGEX REPLACE "/+$" "" pcdir "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
    string(REGEX REPLACE "[^/]+" ".." up "${pcdir}")
    string(REGEX REPLACE "/+" "/" up "${up}")
    set(prefix "\${pcfiledir}/${up}")
    set(libdir "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
  endif()
  if(IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
    set(includedir "${CMAKE_INSTALL_INCLUDEDIR}")
  else()
    set(includedir "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
  endif()
  set(${prefix_var} "${prefix}" PARENT_SCOPE)
  set(${libdir_var} "${libdir}" PARENT_SCOPE)
  set(${includedir_var} "${includedir}" PARENT_SCOPE)
endfunction()
