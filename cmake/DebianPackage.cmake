# The Debian package of the installed tree: musicshow_<version>_<arch>.deb. Its library dependencies
# are read from the binaries by dpkg-shlibdeps; the font is named here because fontconfig finds it at
# run time and no binary links it.
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE MS_DEB_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_QUIET)
if(NOT MS_DEB_ARCH)
  return()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME musicshow)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${MS_MAINTAINER})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME musicshow_${PROJECT_VERSION}_${MS_DEB_ARCH}.deb)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${MS_DEB_ARCH})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${MS_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://musicshow.example.org/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# And libGL.so.1, which SDL opens by name for its GLX context.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1")
# The X core fonts that SDL's X11 message boxes draw with: without them no error box can be shown (the
# message still reaches standard error and the log). They belong to the X server's machine, which may
# be another one, so Debian has them recommended rather than depended on; apt installs them by default.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xfonts-base)
# showtool render makes MP4 videos through the ffmpeg program; PNG frames need nothing more.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS ffmpeg)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "music show player with a 3D scene, tracker music and slides")
# The body only: CPack puts the summary above it and indents it as Debian wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "musicshow plays a music show: a playlist of tracker modules and sampled-audio
streams with an animated OpenGL scene, a slide show of pictures, boxes that
follow the music's spectrum, camera cuts on the music's sync points and a
control panel used with the mouse.

The package holds the player, the show author's tool showtool (sync points,
archive packing, scene inspection, show checks, model conversion, rendering a
show into a video) and a demo show.")
include(CPack)
