# Own controls, the about and progress windows and their accessibility.
set(CMAKE_AUTORCC ON)
list(APPEND CONTROLS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Bildschirmmitte.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Texturpanel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Float.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VerlaufsPanel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HyperLink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControlsAccessible.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Lizenzen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormUeber.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormProgress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ueber.qrc
)
list(APPEND CONTROLS_LIBS PkgConfig::CAIRO SQLite::SQLite3 OpenSSL::Crypto ZLIB::ZLIB)
