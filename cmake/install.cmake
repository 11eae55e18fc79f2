# Installation as a desktop program: the launcher that starts the guide on a
# disc folder, its desktop entry and its icon. The program and the disc
# checker install themselves beside the launcher, which finds the program in
# its own folder.
set(ROVENGAL_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)
install(PROGRAMS ${ROVENGAL_PACKAGING}/rovengal-disc DESTINATION bin)
install(FILES ${ROVENGAL_PACKAGING}/rovengal.desktop DESTINATION share/applications)
install(FILES ${ROVENGAL_PACKAGING}/rovengal.svg DESTINATION share/icons/hicolor/scalable/apps)
