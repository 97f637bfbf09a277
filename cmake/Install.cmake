# The installed tree: bin/drelvan (launcher), lib/drelvan/ (module, host jar),
# share/drelvan/assets, the desktop entry, icons and AppStream file; the server, its content and
# its systemd unit when the server is built. Components: "game" and "server" (one .deb each).
include(GNUInstallDirs)

set(DRELVAN_LIB_DIR lib/drelvan)  # private files: no multiarch folder
set(DRELVAN_DATA_DIR ${CMAKE_INSTALL_DATADIR}/drelvan)
set(DRELVAN_BIN_TO_PREFIX ..)
# A small host: the JVM only relays messages, so it gets a small heap, a simple collector and no
# compiler. The JDK's class-data archive is off: this JDK relocates it at every start, which dirties
# some 10 MB of it for a start-up gain we could not measure (docs/engine.md).
set(DRELVAN_JVM_OPTIONS "-XX:+UseSerialGC -Xss512k -Xms8m -Xmx48m -Xint -XX:-UsePerfData -Xshare:off")

set(DRELVAN_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)
set(DRELVAN_STAGED ${PROJECT_BINARY_DIR}/packaging)
configure_file(${DRELVAN_PACKAGING}/drelvan.in ${DRELVAN_STAGED}/drelvan @ONLY)
configure_file(${DRELVAN_PACKAGING}/com.tavelin.drelvan.metainfo.xml ${DRELVAN_STAGED}/com.tavelin.drelvan.metainfo.xml
    @ONLY)

# Debian wants a compressed, reproducible changelog per package (a native package's name).
function(drelvan_changelog package out)
    set(DRELVAN_PACKAGE ${package})
    configure_file(${DRELVAN_PACKAGING}/changelog.in ${DRELVAN_STAGED}/doc-${package}/changelog @ONLY)
    execute_process(COMMAND gzip -9nf ${DRELVAN_STAGED}/doc-${package}/changelog)
    set(${out} ${DRELVAN_STAGED}/doc-${package}/changelog.gz PARENT_SCOPE)
endfunction()

install(PROGRAMS ${DRELVAN_STAGED}/drelvan DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
# Debian keeps games in games/; the launcher there is a link to the one in bin/.
file(CREATE_LINK ../${CMAKE_INSTALL_BINDIR}/drelvan ${DRELVAN_STAGED}/games-drelvan SYMBOLIC)
install(FILES ${DRELVAN_STAGED}/games-drelvan DESTINATION games RENAME drelvan COMPONENT game)
install(TARGETS drelvan LIBRARY DESTINATION ${DRELVAN_LIB_DIR} COMPONENT game)
install(FILES ${HOSTAPP_JAR} DESTINATION ${DRELVAN_LIB_DIR} COMPONENT game)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets DESTINATION ${DRELVAN_DATA_DIR} COMPONENT game)
install(FILES ${DRELVAN_PACKAGING}/com.tavelin.drelvan.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
    COMPONENT game)
install(FILES ${DRELVAN_STAGED}/com.tavelin.drelvan.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
    COMPONENT game)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
    COMPONENT game)
drelvan_changelog(drelvan DRELVAN_GAME_CHANGELOG)
install(FILES ${DRELVAN_PACKAGING}/copyright ${DRELVAN_GAME_CHANGELOG}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/drelvan COMPONENT game)

if(TARGET drelvan-server)
    set(DRELVAN_SERVER_SHARE ${CMAKE_INSTALL_FULL_DATADIR}/drelvan-server)
    set(DRELVAN_SERVER_BIN ${CMAKE_INSTALL_FULL_BINDIR}/drelvan-server)
    configure_file(${DRELVAN_PACKAGING}/drelvan-server.service.in ${DRELVAN_STAGED}/drelvan-server.service @ONLY)
    install(TARGETS drelvan-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/content DESTINATION ${CMAKE_INSTALL_DATADIR}/drelvan-server
        COMPONENT server)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets DESTINATION ${CMAKE_INSTALL_DATADIR}/drelvan-server
        COMPONENT server PATTERN icons EXCLUDE)
    # Installed, never enabled: an administrator turns it on with systemctl enable.
    install(FILES ${DRELVAN_STAGED}/drelvan-server.service DESTINATION lib/systemd/system COMPONENT server)
    drelvan_changelog(drelvan-server DRELVAN_SERVER_CHANGELOG)
    install(FILES ${DRELVAN_PACKAGING}/copyright ${DRELVAN_SERVER_CHANGELOG}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/drelvan-server COMPONENT server)
endif()
