# The Debian package: `cmake --build <dir> --target package` writes vexora_<version>_<arch>.deb.
# The programs and the module file share one private folder, since both programs open the
# module beside their own file (the links in bin/ resolve to it); the schema and the demo
# company travel inside the binaries.

set(VX_PRIVADO lib/vexora)
install(TARGETS vexora vexora-batch RUNTIME DESTINATION ${VX_PRIVADO})
install(TARGETS DEzOzore LIBRARY DESTINATION ${VX_PRIVADO})
install(CODE "
  foreach(programa vexora vexora-batch)
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    file(CREATE_LINK ../${VX_PRIVADO}/\${programa} \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/\${programa}\" SYMBOLIC)
  endforeach()
")

# Manual pages from the programs' Markdown pages, at every build: they cannot drift apart.
set(VX_MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(VX_PAGINAS_MAN "")
foreach(pagina vexora:${PROJECT_SOURCE_DIR}/packaging/vexora.md
               vexora-batch:${PROJECT_SOURCE_DIR}/docs/vexora-batch.md)
  string(REPLACE ":" ";" partes ${pagina})
  list(GET partes 0 nombre)
  list(GET partes 1 fuente)
  add_custom_command(
    OUTPUT ${VX_MAN_DIR}/${nombre}.1 ${VX_MAN_DIR}/${nombre}.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VX_MAN_DIR}
    COMMAND bash ${PROJECT_SOURCE_DIR}/packaging/md2man ${fuente} 1 "DEzOzore ${PROJECT_VERSION}" > ${VX_MAN_DIR}/${nombre}.1
    COMMAND gzip -9 -n -c ${VX_MAN_DIR}/${nombre}.1 > ${VX_MAN_DIR}/${nombre}.1.gz
    DEPENDS ${fuente} ${PROJECT_SOURCE_DIR}/packaging/md2man
    VERBATIM)
  list(APPEND VX_PAGINAS_MAN ${VX_MAN_DIR}/${nombre}.1.gz)
endforeach()
add_custom_target(vx_man ALL DEPENDS ${VX_PAGINAS_MAN})
install(FILES ${VX_PAGINAS_MAN} DESTINATION share/man/man1)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/vexora.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/vexora.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/vexora-batch.md ${PROJECT_SOURCE_DIR}/docs/ayuda.html
        DESTINATION share/doc/vexora)
# The catalogue of ready definitions: the programs find it at ../../share/vexora/catalogo.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/catalogo/ DESTINATION share/vexora/catalogo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vexora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Vexora")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Vexora: archivos magnéticos de planilla para Perú (DEzOzore)")
set(CPACK_PACKAGE_DESCRIPTION
    "Genera los archivos de pago a bancos, de depósitos CTS, de AFP.Net y de la SUNAT\n(T-REGISTRO y PLAME) desde los datos de planilla de la empresa. Trae el programa\ncon ventanas (vexora), el ejecutor sin ventanas (vexora-batch) y una empresa de\ndemostración.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Equipo de Vexora <vexora@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "")
# The Qt libraries the binaries link come from dpkg-shlibdeps; what Qt opens as plugins at
# run time (SQL drivers, window platforms) and the font the windows use it cannot see.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql, qt6-qpa-plugins, qt6-translations-l10n, fonts-dejavu-core")
include(CPack)
