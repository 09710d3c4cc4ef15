# The workstation packages (scripts/package): vendaria (the program, its tools, the
# synchronisation library, the schema scripts and demonstration templates, a desktop entry) and
# vendaria-standins (the stand-in login system and cash desk, which the program needs beside it
# on Linux). Everything lives in /opt/vendaria; the program finds its companion libraries in its
# own folder and the schema in ../share/vendaria.
set(CPACK_PACKAGING_INSTALL_PREFIX /opt/vendaria)
set(VENDARIA_PACKAGE_LINK ${CMAKE_BINARY_DIR}/packaging/vendaria)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
file(CREATE_LINK /opt/vendaria/bin/vendaria-start ${VENDARIA_PACKAGE_LINK} SYMBOLIC)

install(TARGETS vendaria vendaria-dbadmin RUNTIME DESTINATION bin COMPONENT program)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/app/vendaria-start DESTINATION bin COMPONENT program)
if(TARGET VendariaKSynDLL)
    install(TARGETS VendariaKSynDLL LIBRARY DESTINATION bin COMPONENT program)
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/schema/ DESTINATION share/vendaria/schema COMPONENT program
        PATTERN tool EXCLUDE PATTERN "*.py" EXCLUDE PATTERN "*.sh" EXCLUDE)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/search/blanks/demo/ DESTINATION share/vendaria/search/blanks/demo
        COMPONENT program FILES_MATCHING PATTERN "*.docx")
install(FILES ${VENDARIA_PACKAGE_LINK} DESTINATION /usr/bin COMPONENT program)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/vendaria.desktop DESTINATION /usr/share/applications
        COMPONENT program)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/vendaria.svg DESTINATION /usr/share/icons/hicolor/scalable/apps
        COMPONENT program)

install(TARGETS MrvLogin OstrelDll tillbox LIBRARY DESTINATION bin COMPONENT standins)
install(TARGETS vendaria-login-admin tillbox-tool RUNTIME DESTINATION bin COMPONENT standins)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vendaria)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Vendaria")
set(CPACK_PACKAGE_CONTACT "Vendaria <vendaria@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Registers of a municipality's trade department")
set(CPACK_COMPONENTS_ALL program standins)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME vendaria)
set(CPACK_DEBIAN_STANDINS_PACKAGE_NAME vendaria-standins)
# Libraries opened at run time (database clients and the embedded engine) are not seen by
# dpkg-shlibdeps; the stand-ins are the login system the program needs on Linux.
set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS
    "libfbclient2, firebird3.0-server-core, libpq5, vendaria-standins (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS "libreoffice-writer-nogui, qt6-translations-l10n")
set(CPACK_COMPONENT_PROGRAM_DESCRIPTION "The Vendaria program, its tools and the synchronisation library")
set(CPACK_COMPONENT_STANDINS_DESCRIPTION "Stand-ins of the login system and the cash desk for Vendaria")
include(CPack)
