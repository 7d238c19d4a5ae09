# The message post's logic and the pack viewer against real packs.
wimmelo_add_test(viewer_test
  SOURCES MitteilungPost_test.cpp BildeckViewer_test.cpp FormMitteilung_test.cpp
  LIBS controls game_fixtures Qt6::Test)
