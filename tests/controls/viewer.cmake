# The message post's logic and the pack viewer against real packs.
wimmelo_add_test(viewer_test
  SOURCES MitteilungPost_test.cpp BildeckViewer_test.cpp FormMitteilung_test.cpp
  LIBS controls game_fixtures widget_test_support Qt6::Test)

# The real program on a private X server: the pack viewer from the menu and a message
# from the toolbar to a running wimmelo-postfach, by real mouse and keyboard events.
if(TARGET wimmelo AND TARGET wimmelo-postfach)
  add_test(NAME ViewerEndToEnd.packViewerAndMessageInTheProgram
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/viewer_e2e.py ${CMAKE_BINARY_DIR}/bin
                   ${CMAKE_CURRENT_BINARY_DIR}/artefacts)
  # Alone, like the other runs of the real program: under a full parallel run its
  # start-up waits would run out.
  set_tests_properties(ViewerEndToEnd.packViewerAndMessageInTheProgram PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300
                       LABELS e2e RUN_SERIAL TRUE)
endif()
