# Installation as a desktop program: the launcher that starts the guide on a
# disc folder, its desktop entry and its icon, and the sample disc (made at
# build time) that the launcher starts when no CD is in the drive. The program
# and the disc checker install themselves beside the launcher, which finds the
# program in its own folder and the sample disc in ../share/rovengal/disc.
set(ROVENGAL_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)
install(PROGRAMS ${ROVENGAL_PACKAGING}/rovengal-disc DESTINATION bin)
install(FILES ${ROVENGAL_PACKAGING}/rovengal.desktop DESTINATION share/applications)
install(FILES ${ROVENGAL_PACKAGING}/rovengal.svg DESTINATION share/icons/hicolor/scalable/apps)
if(TARGET sample-disc-data)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/disc/ DESTINATION share/rovengal/disc)
endif()
