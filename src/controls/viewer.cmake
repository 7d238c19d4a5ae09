# The pack viewer and the message to the maker, with their logic without widgets.
list(APPEND CONTROLS_SOURCES
  BildeckAnsicht.cpp
  FormBildeckViewer.cpp
  FormMitteilung.cpp
  MitteilungPost.cpp
)
list(APPEND CONTROLS_LIBS Qt6::Network)
