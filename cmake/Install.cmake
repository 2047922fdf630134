# Installs the player, the author's tool, the demo show, the desktop entry, the icon and the manual
# pages under CMAKE_INSTALL_PREFIX (DESTDIR honoured), and describes the Debian package CPack makes
# of them (scripts/package). The texts that name the demo's folder are written at install time, for
# the prefix then in force (`cmake --install --prefix`, or the package's /usr).
include(GNUInstallDirs)

set(MS_MAINTAINER "musicshow developers <musicshow@example.org>")
set(MS_TEXTS_STAGE ${PROJECT_BINARY_DIR}/packaging)

# The package holds the programs and the demo only: installing must not build the tests first.
# scripts/package builds what is installed.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS musicshow showtool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/demo-show/ DESTINATION ${CMAKE_INSTALL_DATADIR}/musicshow/demo)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/musicshow.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

install(CODE "
  set(MS_DEMO_DIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/musicshow/demo\")
  set(PROJECT_VERSION \"${PROJECT_VERSION}\")
  set(MS_MAINTAINER \"${MS_MAINTAINER}\")
  set(MS_TEXTS_SOURCE \"${PROJECT_SOURCE_DIR}/packaging\")
  set(MS_TEXTS_STAGE \"${MS_TEXTS_STAGE}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/InstallTexts.cmake\")")
install(FILES ${MS_TEXTS_STAGE}/musicshow.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The show's archive as a file type of its own, so that a file manager opens it with the player.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/musicshow-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME musicshow.xml)
install(FILES ${MS_TEXTS_STAGE}/musicshow.1.gz ${MS_TEXTS_STAGE}/showtool.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${MS_TEXTS_STAGE}/musicshow-show.5.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man5)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${MS_TEXTS_STAGE}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

include(DebianPackage)
