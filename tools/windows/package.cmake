# The Windows program as a folder of its own: tirnela.exe with Qt's, SDL's and the compiler's
# libraries beside it, Qt's plugins where Qt looks for them, the sounds, the fonts the program
# names (Wine has none of them) and Qt's Polish texts. `install` fills the folder; the zip and
# the installer are made from it.

set_target_properties(tirnela PROPERTIES WIN32_EXECUTABLE ON)

# The program's icon, as Explorer and the task bar show it.
find_program(CONVERT convert REQUIRED)
set(icon ${PROJECT_BINARY_DIR}/tirnela.ico)
add_custom_command(OUTPUT ${icon}
    COMMAND ${CONVERT} ${PROJECT_SOURCE_DIR}/resources/icons/256.png -define
            icon:auto-resize=256,128,64,48,32,16 ${icon}
    DEPENDS resources/icons/256.png VERBATIM)
add_custom_target(tirnela_icon DEPENDS ${icon})
configure_file(tools/windows/tirnela.rc.in ${PROJECT_BINARY_DIR}/tirnela.rc @ONLY)
set_source_files_properties(${PROJECT_BINARY_DIR}/tirnela.rc PROPERTIES OBJECT_DEPENDS ${icon})
target_sources(tirnela PRIVATE ${PROJECT_BINARY_DIR}/tirnela.rc)
add_dependencies(tirnela tirnela_icon)

install(TARGETS tirnela RUNTIME DESTINATION .)
install(DIRECTORY Zasoby DESTINATION . FILES_MATCHING PATTERN "*.wav")
install(FILES
    ${TIRNELA_WINDOWS_SDK}/bin/Qt6Core.dll ${TIRNELA_WINDOWS_SDK}/bin/Qt6Gui.dll
    ${TIRNELA_WINDOWS_SDK}/bin/Qt6Widgets.dll ${TIRNELA_WINDOWS_SDK}/bin/Qt6Sql.dll
    ${TIRNELA_WINDOWS_SDK}/bin/SDL2.dll ${TIRNELA_WINDOWS_SDK}/bin/SDL2_mixer.dll
    ${TIRNELA_WINDOWS_SDK}/bin/libsqlite3-0.dll ${TIRNELA_WINDOWS_SDK}/bin/libstdc++-6.dll
    ${TIRNELA_WINDOWS_SDK}/bin/libgcc_s_seh-1.dll ${TIRNELA_WINDOWS_SDK}/bin/libwinpthread-1.dll
    DESTINATION .)
foreach(plugin platforms/qwindows styles/qwindowsvistastyle sqldrivers/qsqlite
               imageformats/qjpeg)
    get_filename_component(folder ${plugin} DIRECTORY)
    install(FILES ${TIRNELA_WINDOWS_SDK}/plugins/${plugin}.dll DESTINATION ${folder})
endforeach()
# A preschool group's record on a PostgreSQL server: Qt's driver, libpq and the OpenSSL it
# encrypts with, from sdk-pq.sh's folder.
set(TIRNELA_WINDOWS_PQ "" CACHE PATH "The folder sdk-pq.sh built libpq and Qt's QPSQL driver in")
if(NOT EXISTS ${TIRNELA_WINDOWS_PQ}/plugins/sqldrivers/qsqlpsql.dll)
    message(FATAL_ERROR "TIRNELA_WINDOWS_PQ names no folder made by tools/windows/sdk-pq.sh")
endif()
install(FILES ${TIRNELA_WINDOWS_PQ}/bin/libpq.dll ${TIRNELA_WINDOWS_PQ}/bin/libssl-3-x64.dll
        ${TIRNELA_WINDOWS_PQ}/bin/libcrypto-3-x64.dll DESTINATION .)
install(FILES ${TIRNELA_WINDOWS_PQ}/plugins/sqldrivers/qsqlpsql.dll DESTINATION sqldrivers)
install(FILES ${TIRNELA_WINDOWS_PQ}/licences/PostgreSQL.txt DESTINATION . RENAME LICENSE-PostgreSQL.txt)
install(FILES ${TIRNELA_WINDOWS_PQ}/licences/OpenSSL.txt DESTINATION . RENAME LICENSE-OpenSSL.txt)
# Qt's paths are the program's folder; its own texts lie in translations/.
# Not beside the programs in the build folder, which find Qt where it was built.
file(WRITE ${PROJECT_BINARY_DIR}/installed/qt.conf
     "[Paths]\nPrefix=.\nPlugins=.\nTranslations=translations\n")
install(FILES ${PROJECT_BINARY_DIR}/installed/qt.conf DESTINATION .)
install(FILES /usr/share/qt6/translations/qtbase_pl.qm DESTINATION translations)
set(fonts
    /usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf
    /usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf
    /usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf
    /usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf
    /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Black.ttf
    /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
install(FILES ${fonts} DESTINATION fonts)
# Beside the programs of the build folder too, the tests among them.
file(COPY ${fonts} DESTINATION ${PROJECT_BINARY_DIR}/fonts)
install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
install(FILES /usr/share/doc/fonts-liberation2/copyright DESTINATION fonts
        RENAME Liberation.txt)
install(FILES /usr/share/doc/fonts-roboto-unhinted/copyright DESTINATION fonts RENAME Roboto.txt)
install(FILES /usr/share/doc/fonts-dejavu-core/copyright DESTINATION fonts RENAME DejaVu.txt)

# The installer's script; its lists of files and Start menu entries are made from the folder.
set(TIRNELA_NSIS_FILES ${PROJECT_BINARY_DIR}/installer-files.nsh)
configure_file(tools/windows/installer.nsi.in ${PROJECT_BINARY_DIR}/installer.nsi @ONLY)
