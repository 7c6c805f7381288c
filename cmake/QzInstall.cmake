# Installing the game (cmake --install) and its Debian package (cpack): the binary, the assets
# under the prefix, a desktop entry, the icon in the hicolor sizes, the AppStream metainfo and a
# man page made from `qzdrive --help`.

set(QZ_APP_ID com.qzdrive.game)  # the desktop entry, icon and metainfo share the app's identifier
set(QZ_ICON_SIZES 16 24 32 48 64 128 256 512)
set(QZ_DIST ${CMAKE_SOURCE_DIR}/dist)
set(QZ_DIST_OUT ${CMAKE_BINARY_DIR}/dist)

install(TARGETS qzdrive RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${QZ_INSTALL_ASSETS})
install(FILES ${QZ_DIST}/${QZ_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${QZ_DIST}/${QZ_APP_ID}.metainfo.xml.in ${QZ_DIST_OUT}/${QZ_APP_ID}.metainfo.xml @ONLY)
install(FILES ${QZ_DIST_OUT}/${QZ_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The icon is drawn by a small program at build time, one PNG per size.
add_executable(make_icon ${CMAKE_SOURCE_DIR}/tools/make_icon.cpp)
target_compile_options(make_icon PRIVATE ${QZ_WARNINGS})
target_include_directories(make_icon SYSTEM PRIVATE /usr/include/stb)
target_link_libraries(make_icon PRIVATE ${STB_LIB})
set(icon_files)
foreach(size ${QZ_ICON_SIZES})
  list(APPEND icon_files ${QZ_DIST_OUT}/icons/${size}.png)
  install(FILES ${QZ_DIST_OUT}/icons/${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${QZ_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QZ_DIST_OUT}/icons
  COMMAND make_icon ${QZ_DIST_OUT}/icons ${QZ_ICON_SIZES}
  DEPENDS make_icon COMMENT "Drawing the icon")
add_custom_target(qz_icons ALL DEPENDS ${icon_files})

# The man page: help2man reads --help and --version of the built game.
find_program(HELP2MAN help2man REQUIRED)
set(QZ_MAN ${QZ_DIST_OUT}/qzdrive.6.gz)
add_custom_command(OUTPUT ${QZ_MAN}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          ${HELP2MAN} --no-info --section=6 --name "a single-player 3D driving game"
          --include ${QZ_DIST}/qzdrive.h2m --output ${QZ_DIST_OUT}/qzdrive.6 $<TARGET_FILE:qzdrive>
  COMMAND gzip -9nf ${QZ_DIST_OUT}/qzdrive.6
  DEPENDS qzdrive ${QZ_DIST}/qzdrive.h2m COMMENT "Writing the man page")
add_custom_target(qz_man ALL DEPENDS ${QZ_MAN})
install(FILES ${QZ_MAN} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The Debian package. Libraries come from dpkg-shlibdeps; the data packages the game reads at run
# time are named here. Fonts, icons and sounds are small and always wanted: Depends. The car models
# and the sound/sky/music collection are about 1.2 GB installed and the game runs without them
# (generated stand-ins, one warning each): Recommends, which apt installs by default. The window's
# GL library is opened by SDL at run time, so dpkg-shlibdeps cannot see it: libgl1 is named too.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qzdrive)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "QZ Drive developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "single-player 3D driving game")
set(CPACK_PACKAGE_DESCRIPTION "Drive mission levels through checkpoints to the finish, answer phone-call
missions against the clock, or roam an open world with jump ramps, a spring
jump, nitro and cars called up on demand; customize the car with coins from
levels, daily rewards and a fortune wheel.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "fonts-dejavu-core, fonts-material-design-icons-iconfont, sound-theme-freedesktop, libassimp5, libgl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "torcs-data, supertuxkart-data, libgl1-mesa-dri")
include(CPack)
