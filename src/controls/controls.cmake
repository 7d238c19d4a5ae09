# Own controls, the about and progress windows and their accessibility.
list(APPEND CONTROLS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Texturpanel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Float.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VerlaufsPanel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HyperLink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControlsAccessible.cpp
)
