# The Windows package (cpack in a mingw64 or mingw32 build): a ZIP file
# Vorlane-<version>-win64.zip or -win32.zip holding one folder of that name
# with Vorlane.exe, Zerlind.dll beside it, and README.txt (CR LF line ends).
if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(vln_package_arch win64)
    set(VLN_PACKAGE_BITS 64)
  else()
    set(vln_package_arch win32)
    set(VLN_PACKAGE_BITS 32)
  endif()
  set(vln_pkg_dir ${PROJECT_BINARY_DIR}/package)
  set(VLN_README_TITLE "Vorlane ${PROJECT_VERSION} for Windows (${VLN_PACKAGE_BITS}-bit)")
  string(LENGTH "${VLN_README_TITLE}" vln_title_length)
  string(REPEAT "=" ${vln_title_length} VLN_README_RULE)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt ${vln_pkg_dir}/README.lf.txt @ONLY)
  file(READ ${vln_pkg_dir}/README.lf.txt vln_readme)
  string(REPLACE "\n" "\r\n" vln_readme "${vln_readme}")
  file(WRITE ${vln_pkg_dir}/README.txt.new "${vln_readme}")
  file(COPY_FILE ${vln_pkg_dir}/README.txt.new ${vln_pkg_dir}/README.txt ONLY_IF_DIFFERENT)

  install(TARGETS vorlane_exe RUNTIME DESTINATION . COMPONENT vorlane)
  install(TARGETS zerlind RUNTIME DESTINATION . COMPONENT vorlane)
  install(FILES ${vln_pkg_dir}/README.txt DESTINATION . COMPONENT vorlane)

  set(CPACK_PACKAGE_NAME Vorlane)
  set(CPACK_PACKAGE_VENDOR "The Vorlane developers")
  set(CPACK_PACKAGE_FILE_NAME Vorlane-${PROJECT_VERSION}-${vln_package_arch})
  set(CPACK_GENERATOR ZIP)
  # Only the program's own files: nothing that a test library may install.
  set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};Vorlane;vorlane;/")
  set(CPACK_STRIP_FILES ON)
  include(CPack)
  return()
endif()

# The Debian package of the program (cpack -G DEB in a release build):
# the program in /usr/bin, the demo reader in /usr/lib/vorlane, where the
# program looks for it, the desktop entry, the icons, the AppStream data and
# the manual page.
include(GNUInstallDirs)

string(TIMESTAMP VLN_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP vln_changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(vln_pkg_dir ${PROJECT_BINARY_DIR}/package)
configure_file(${PROJECT_SOURCE_DIR}/data/vorlane.metainfo.xml ${vln_pkg_dir}/org.example.vorlane.metainfo.xml @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/data/vorlane.1 ${vln_pkg_dir}/vorlane.1 @ONLY)

# Manual pages and the changelog are installed compressed, as Debian's
# packages keep them; -n leaves the time out so that builds repeat exactly.
find_program(VLN_GZIP gzip REQUIRED)
file(WRITE ${vln_pkg_dir}/changelog
  "vorlane (${PROJECT_VERSION}) stable; urgency=medium\n\n"
  "  * Vorlane ${PROJECT_VERSION}.\n\n"
  " -- Vorlane developers <vorlane@example.org>  ${vln_changelog_date}\n")
add_custom_command(
  OUTPUT ${vln_pkg_dir}/vorlane.1.gz ${vln_pkg_dir}/changelog.gz
  COMMAND ${VLN_GZIP} -9nf -k ${vln_pkg_dir}/vorlane.1 ${vln_pkg_dir}/changelog
  DEPENDS ${vln_pkg_dir}/vorlane.1 ${vln_pkg_dir}/changelog
  VERBATIM)
add_custom_target(vorlane_package_files ALL DEPENDS ${vln_pkg_dir}/vorlane.1.gz ${vln_pkg_dir}/changelog.gz)

install(FILES ${vln_pkg_dir}/org.example.vorlane.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${vln_pkg_dir}/vorlane.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The type of downloaded .uz2 files, so that file managers offer Vorlane for them.
install(FILES ${PROJECT_SOURCE_DIR}/data/vorlane-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
  RENAME vorlane.xml)
foreach(size 16 32 48)
  install(FILES ${PROJECT_SOURCE_DIR}/data/icons/vorlane-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME vorlane.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/data/copyright ${vln_pkg_dir}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vorlane)

set(CPACK_PACKAGE_NAME vorlane)
set(CPACK_PACKAGE_VENDOR "The Vorlane developers")
set(CPACK_PACKAGE_CONTACT "Vorlane developers <vorlane@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "toolbox for players of Unreal Tournament 2003")
set(CPACK_PACKAGE_DESCRIPTION
  "Vorlane sits beside an installed copy of Unreal Tournament 2003 (under Wine or
native) and gives one small window with four tabs: named copies of the game's
settings started with the game or its editor; the files the game downloaded
into its cache, extracted under their real names; recorded demos with the
packages they need, played with replay options; and the credits.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY vorlane)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# "games" is for packages with a game in /usr/games; this is a tool.
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.example.org/vorlane/")
# The libraries' own packages, as dpkg-shlibdeps finds them, and the faces
# the window is laid out for (Tahoma, MS Sans Serif and Small Fonts from
# Wine's fonts; Liberation Sans for Arial).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wine, fonts-liberation2")
# Wine runs the Windows version of the game; a native game needs none.
# xdg-utils opens the mail link and the editor of a settings copy.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "wine, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_GENERATOR DEB)
include(CPack)
