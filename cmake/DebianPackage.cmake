# The two Debian packages of the installed tree, as Debian splits a program from its author's tools:
# musicshow_<version>_<arch>.deb (component `player`: the player, the demo show, their manuals, the
# desktop entry, the metainfo and completions) and musicshow-tools_<version>_<arch>.deb (component
# `tools`: showtool, with Assimp, libzip and FFmpeg's muxers behind it). Their library dependencies are
# read from the binaries by dpkg-shlibdeps; the font and libGL are named here because they are opened
# at run time and no binary links them.
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE MS_DEB_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_QUIET)
if(NOT MS_DEB_ARCH)
  return()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL player tools)
set(CPACK_PACKAGE_NAME musicshow)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${MS_MAINTAINER})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${MS_DEB_ARCH})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${MS_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://musicshow.example.org/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_PLAYER_PACKAGE_NAME musicshow)
set(CPACK_DEBIAN_PLAYER_FILE_NAME musicshow_${PROJECT_VERSION}_${MS_DEB_ARCH}.deb)
# And libGL.so.1, which SDL opens by name for its GLX context.
set(CPACK_DEBIAN_PLAYER_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1")
# The X core fonts that SDL's X11 message boxes draw with: without them no error box can be shown (the
# message still reaches standard error and the log). They belong to the X server's machine, which may
# be another one, so Debian has them recommended rather than depended on; apt installs them by default.
# On Wayland, SDL draws the window's frame through a libdecor plugin.
set(CPACK_DEBIAN_PLAYER_PACKAGE_RECOMMENDS "xfonts-base, libdecor-0-plugin-1-cairo")
set(CPACK_DEBIAN_PLAYER_DESCRIPTION
    "music show player with a 3D scene, tracker music and slides
musicshow plays a music show: a playlist of tracker modules and sampled-audio
streams with an animated OpenGL scene, a slide show of pictures, boxes that
follow the music's spectrum, camera cuts on the music's sync points and a
control panel used with the mouse. The desktop's media keys and controls
reach it (MPRIS).

The package holds the player and a demo show. The tools to make shows are in
musicshow-tools.")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME musicshow-tools)
set(CPACK_DEBIAN_TOOLS_FILE_NAME musicshow-tools_${PROJECT_VERSION}_${MS_DEB_ARCH}.deb)
# showtool render draws the show as the player does.
set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1")
# What showtool makes is played by the player, and the show format's manual comes with it.
set(CPACK_DEBIAN_TOOLS_PACKAGE_RECOMMENDS musicshow)
# showtool render makes MP4 videos through the ffmpeg program; PNG frames need nothing more.
set(CPACK_DEBIAN_TOOLS_PACKAGE_SUGGESTS ffmpeg)
set(CPACK_DEBIAN_TOOLS_DESCRIPTION
    "tools to make music shows for musicshow
showtool is the show author's tool for musicshow: it makes a show from music
and pictures, converts 3D models into the show's scene format, packs and
checks a show, lists the sync points of a track, inspects a scene and
renders a show into a video.")
include(CPack)
