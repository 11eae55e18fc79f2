# The FFmpeg everything links, as the target FFmpeg::FFmpeg: by default the
# static build that scripts/setup makes (scripts/build-ffmpeg) with only the
# containers and codecs the guide and its tools use; the system's shared one
# only when asked for.
option(ROVENGAL_SYSTEM_FFMPEG "Link the system's shared FFmpeg instead of the one scripts/setup builds" OFF)
set(ROVENGAL_FFMPEG_ROOT "${CMAKE_SOURCE_DIR}/deps/ffmpeg" CACHE PATH "Prefix of the FFmpeg that scripts/setup builds")
set(ffmpeg_modules libavformat libavcodec libswscale libswresample libavutil)
add_library(FFmpeg::FFmpeg INTERFACE IMPORTED)
if(ROVENGAL_SYSTEM_FFMPEG)
  pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET ${ffmpeg_modules})
  set_target_properties(FFmpeg::FFmpeg PROPERTIES INTERFACE_LINK_LIBRARIES PkgConfig::FFMPEG)
  return()
endif()

if(NOT EXISTS "${ROVENGAL_FFMPEG_ROOT}/lib/pkgconfig/libavcodec.pc")
  message(FATAL_ERROR "No FFmpeg at ${ROVENGAL_FFMPEG_ROOT}: scripts/setup builds it (into deps/ffmpeg) "
                      "(or configure with -DROVENGAL_SYSTEM_FFMPEG=ON to link the system's)")
endif()
# Paths through ROVENGAL_FFMPEG_ROOT itself (a link into the build cache that
# scripts/setup moves when it builds anew), and pkg-config asked afresh at each
# configure for what the libraries need besides themselves, with that prefix
# alone on its path.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env "PKG_CONFIG_LIBDIR=${ROVENGAL_FFMPEG_ROOT}/lib/pkgconfig" PKG_CONFIG_PATH=
          ${PKG_CONFIG_EXECUTABLE} --static --libs ${ffmpeg_modules}
  OUTPUT_VARIABLE ffmpeg_flags RESULT_VARIABLE ffmpeg_rc OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT ffmpeg_rc EQUAL 0)
  message(FATAL_ERROR "pkg-config cannot read the FFmpeg at ${ROVENGAL_FFMPEG_ROOT}: run scripts/setup again")
endif()
separate_arguments(ffmpeg_flags UNIX_COMMAND "${ffmpeg_flags}")
set(ffmpeg_libs)
foreach(module IN LISTS ffmpeg_modules)
  set(archive "${ROVENGAL_FFMPEG_ROOT}/lib/${module}.a")
  if(NOT EXISTS "${archive}")
    message(FATAL_ERROR "No ${archive}: run scripts/setup again")
  endif()
  list(APPEND ffmpeg_libs "${archive}")
endforeach()
foreach(flag IN LISTS ffmpeg_flags)
  if(NOT flag MATCHES "^-L" AND NOT flag MATCHES "^-l(av|sw)")
    list(APPEND ffmpeg_libs "${flag}")
  endif()
endforeach()
list(REMOVE_DUPLICATES ffmpeg_libs)
set_target_properties(FFmpeg::FFmpeg PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ROVENGAL_FFMPEG_ROOT}/include"
                                                INTERFACE_LINK_LIBRARIES "${ffmpeg_libs}")
# A rebuild by scripts/setup changes these: configure again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ROVENGAL_FFMPEG_ROOT}/lib/pkgconfig/libavcodec.pc")
