# Installs the player, the author's tool, the demo show, the desktop entry, the icon, the AppStream
# metainfo, the shell completions and the manual pages under CMAKE_INSTALL_PREFIX (DESTDIR honoured),
# each in its component: `player` (the player, the demo, the show format's manual) and `tools`
# (showtool, its manual). The Debian packages CPack makes of them are described in DebianPackage.cmake
# (scripts/package). The texts that name the demo's folder are written at install time, for
# the prefix then in force (`cmake --install --prefix`, or the package's /usr).
include(GNUInstallDirs)

set(MS_MAINTAINER "musicshow developers <musicshow@example.org>")
set(MS_TEXTS_STAGE ${PROJECT_BINARY_DIR}/packaging)

# The package holds the programs and the demo only: installing must not build the tests first.
# scripts/package builds what is installed.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(MS_BASH_COMPLETIONS ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
set(MS_ZSH_COMPLETIONS ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)

install(TARGETS musicshow RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT player)
install(TARGETS showtool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
install(DIRECTORY ${CMAKE_BINARY_DIR}/demo-show/ DESTINATION ${CMAKE_INSTALL_DATADIR}/musicshow/demo
        COMPONENT player)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/musicshow.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT player)
install(FILES ${PROJECT_SOURCE_DIR}/completions/musicshow.bash DESTINATION ${MS_BASH_COMPLETIONS}
        RENAME musicshow COMPONENT player)
install(FILES ${PROJECT_SOURCE_DIR}/completions/showtool.bash DESTINATION ${MS_BASH_COMPLETIONS}
        RENAME showtool COMPONENT tools)
install(FILES ${PROJECT_SOURCE_DIR}/completions/_musicshow DESTINATION ${MS_ZSH_COMPLETIONS} COMPONENT player)
install(FILES ${PROJECT_SOURCE_DIR}/completions/_showtool DESTINATION ${MS_ZSH_COMPLETIONS} COMPONENT tools)

# Both packages are made from the texts, so each component writes them.
set(MS_WRITE_TEXTS "
  set(MS_DEMO_DIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/musicshow/demo\")
  set(PROJECT_VERSION \"${PROJECT_VERSION}\")
  set(MS_MAINTAINER \"${MS_MAINTAINER}\")
  set(MS_TEXTS_SOURCE \"${PROJECT_SOURCE_DIR}/packaging\")
  set(MS_TEXTS_STAGE \"${MS_TEXTS_STAGE}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/InstallTexts.cmake\")")
install(CODE "${MS_WRITE_TEXTS}" COMPONENT player)
install(CODE "${MS_WRITE_TEXTS}" COMPONENT tools)
install(FILES ${MS_TEXTS_STAGE}/musicshow.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT player)
# The show's archive as a file type of its own, so that a file manager opens it with the player.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/musicshow-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME musicshow.xml COMPONENT player)
install(FILES ${MS_TEXTS_STAGE}/org.example.musicshow.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        COMPONENT player)
install(FILES ${MS_TEXTS_STAGE}/musicshow.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT player)
install(FILES ${MS_TEXTS_STAGE}/showtool.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tools)
install(FILES ${MS_TEXTS_STAGE}/musicshow-show.5.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man5 COMPONENT player)
# Every Debian package carries the copyright and the changelog in a folder of its own name.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${MS_TEXTS_STAGE}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/musicshow COMPONENT player)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${MS_TEXTS_STAGE}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/musicshow-tools COMPONENT tools)

include(DebianPackage)
