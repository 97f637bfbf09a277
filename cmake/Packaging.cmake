# CPack: one .deb for the game ("drelvan") and, when the server is built, one for the server
# ("drelvan-server"). Library dependencies come from dpkg-shlibdeps; the rest are declared here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME drelvan)
set(CPACK_PACKAGE_VENDOR tavelin)
set(CPACK_PACKAGE_CONTACT "drelvan team <drelvan@tavelin.com>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://tavelin.com/drelvan)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME drelvan)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "default-jre-headless (>= 2:1.17) | java17-runtime-headless, fonts-dejavu-core")
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "fonts-noto-core, fonts-noto-cjk")
set(CPACK_COMPONENT_GAME_DESCRIPTION "word-guessing game with a figure hanging by nine ropes
Guess the hidden English word letter by letter: each wrong letter cuts one
of the nine ropes the figure hangs by. Classic rounds in six categories, a
survival run, a game for two players and online versus; plays with the
mouse or with the keyboard alone.")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME drelvan-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_COMPONENT_SERVER_DESCRIPTION "game-services server for the drelvan word game
Matching, online versus rooms, leaderboards and the content the game
downloads, over WebSocket and HTTP. The systemd unit drelvan-server.service
is installed but not enabled.")

if(TARGET drelvan-server)
    set(CPACK_COMPONENTS_ALL game server)
else()
    set(CPACK_COMPONENTS_ALL game)
endif()
include(CPack)
