# The Debian package that tools/package.sh makes with `cpack -G DEB`: what
# `cmake --install` puts under the prefix, its Depends worked out from the
# shared libraries the programs link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME voidrake)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "voidrake developers <dev@voidrake.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time space combat and trading game")
# CPack puts the summary first and indents every line of this by one space.
set(CPACK_PACKAGE_DESCRIPTION "A top-down space game in 256 colours: fly one ship through a wrapping world
of planets, treasure and enemy ships, shoot the enemies, pick up the
treasure they leave, trade cargo between planets and spend the money at
planet shipyards on repairs, shields, ammunition and heavier guns.
.
Enemy ships are flown by rule scripts: four preset pilots come with the
game, and voidrake-check, voidrake-arena, voidrake-trace, voidrake-replay,
voidrake-league and voidrake-breed help to write, rank, study and breed
new ones.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
if(VOIDRAKE_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VOIDRAKE_HOMEPAGE})
endif()
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
