# Run by `cmake --install`: writes the desktop entry, the AppStream metainfo, the manual pages and the changelog from their
# templates in packaging/ into MS_TEXTS_STAGE, for the demo folder MS_DEMO_DIR. Debian wants manual
# pages and the changelog compressed, without a time stamp in the gzip header.
string(TIMESTAMP MS_MANUAL_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP MS_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)

# The control panel's part of musicshow-show(5), generated at build time from the panel's table.
file(READ ${MS_TEXTS_STAGE}/panel-layout.roff MS_PANEL_LAYOUT)
configure_file(${MS_TEXTS_SOURCE}/musicshow.desktop.in ${MS_TEXTS_STAGE}/musicshow.desktop @ONLY)
configure_file(${MS_TEXTS_SOURCE}/org.example.musicshow.metainfo.xml.in ${MS_TEXTS_STAGE}/org.example.musicshow.metainfo.xml
               @ONLY)
foreach(text musicshow.1 showtool.1 musicshow-show.5 changelog)
  configure_file(${MS_TEXTS_SOURCE}/${text}.in ${MS_TEXTS_STAGE}/${text} @ONLY)
  execute_process(COMMAND gzip -9nf ${MS_TEXTS_STAGE}/${text} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
