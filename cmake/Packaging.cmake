# The Debian package: `cpack -G DEB` in a build tree (see scripts/package.sh).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "Velmora")
set(CPACK_PACKAGE_CONTACT "Velmora developers <dev@velmora.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "change the video FourCC code of AVI, OGM and Matroska files in place")
# Lines of at most 80 characters, as Debian's package tools show them.
set(CPACK_PACKAGE_DESCRIPTION "Velmora rewrites the four-character code that names the video compression in
the header of an AVI, OGM or Matroska (VfW) file, in place, so that players
that insist on one code play the file. Only the code bytes change (and the
Ogg page checksum or the Matroska CRC-32 that covers them). Its window opens
a file given on the command line, through a file manager's Open With, or
dropped on it; given several files or a folder, it lists each with what it
becomes for Apple devices or DivX players and changes them at once. Dolphin,
Nemo and GNOME Files offer it on their menus. velmora-cli shows and changes
the codes of many files from a terminal or a script, with the same checks.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
# The Qt and C++ libraries come from dpkg-shlibdeps; the font the window is
# laid out for and Qt's X11 and Wayland platform plugins are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, qt6-qpa-plugins, qt6-wayland")
# Qt's own texts (the file dialog, the buttons) in the user's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
# What reads the file managers' menus and the shells' completions it
# installs; none is needed for Velmora itself.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "dolphin, nemo, python3-nautilus, bash-completion")
include(CPack)
