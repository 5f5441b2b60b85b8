# The message box and the busy dialog, with their images. Widgets only: every layer above the
# link may show a message without pulling in the rest of the pages.
add_library(rrv_dialogs STATIC
    ${CMAKE_CURRENT_SOURCE_DIR}/tipwidget.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tipwidget.h
    ${CMAKE_CURRENT_SOURCE_DIR}/dialoglook.cpp ${CMAKE_CURRENT_SOURCE_DIR}/dialoglook.h
    ${CMAKE_CURRENT_SOURCE_DIR}/waittingdlg.cpp ${CMAKE_CURRENT_SOURCE_DIR}/waittingdlg.h
    ${CMAKE_CURRENT_SOURCE_DIR}/dialogresources.cpp ${CMAKE_CURRENT_SOURCE_DIR}/dialogresources.h
    ${CMAKE_CURRENT_SOURCE_DIR}/dialogs.qrc
)
target_include_directories(rrv_dialogs PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(rrv_dialogs PUBLIC Qt::Widgets PRIVATE rrv_component)
