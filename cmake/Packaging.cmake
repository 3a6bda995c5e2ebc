# `make package`: a Debian package of what `cmake --install` puts in place. The libraries it
# needs come from dpkg-shlibdeps; what the programs only start or load at run time is listed here.
# The package holds the programs only: `make package` builds them, not the tests and benchmarks.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wordsieve)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Wordsieve <wordsieve@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Словарь слов, предложений или абзацев документов за вычетом исключений")
set(CPACK_PACKAGE_DESCRIPTION
    "Wordsieve составляет словарь: различные слова, предложения или абзацы из пяти документов (.docx, .doc, .odt, .rtf, .txt) за вычетом элементов файла исключений. В пакете окно wordsieve и программа командной строки wordsieve-cli.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's Russian texts for the dialogs, and the SVG loader for the window's icon.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, libqt6svg6")
# The desktop's opener and the office suite show results (the suite's converting-only "-nogui"
# word processor cannot); the suite also reads unusual formats.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "xdg-utils, libreoffice-writer, fonts-liberation2")
# Every Debian package says whose it is and under what terms.
install(FILES ${CMAKE_SOURCE_DIR}/res/copyright DESTINATION share/doc/wordsieve)
include(CPack)
