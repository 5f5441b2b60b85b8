if(NOT (TARGET rrv_dispatcher AND TARGET rrv_settingsform AND TARGET rrv_pages AND TARGET rrv_connection
        AND TARGET rrv_component))
    message(STATUS "Not all layers are present yet: the main window is not built")
    return()
endif()
# The main window as a library (the window's tests use it) and the program.
set(_app ${CMAKE_CURRENT_LIST_DIR})
add_library(rrv_mainwindow STATIC ${_app}/mainwindow.cpp ${_app}/mainwindow.h ${_app}/flowhost.h
    ${_app}/settingsflow.cpp ${_app}/settingsflow.h ${_app}/firmwareflow.cpp ${_app}/firmwareflow.h
    ${_app}/sidesheets.cpp ${_app}/sidesheets.h ${_app}/closeflow.cpp ${_app}/closeflow.h
    ${_app}/homepage.cpp ${_app}/homepage.h
    ${_app}/historyflow.cpp ${_app}/historyflow.h)
target_include_directories(rrv_mainwindow PUBLIC ${_app})
target_link_libraries(rrv_mainwindow PUBLIC
    Qt::Widgets rrv_appcore rrv_siblingpipe rrv_base rrv_dispatcher rrv_settingsform rrv_pages rrv_dialogs
    rrv_connection rrv_component rrv_link rrv_historyrecorder rrv_historypage)

add_executable(rureruvud ${_app}/main.cpp)
target_link_libraries(rureruvud PRIVATE rrv_mainwindow)

# The shipped settings beside the program.
if(EXISTS ${_app}/config.ini)
    add_custom_command(TARGET rureruvud POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_app}/config.ini
                $<TARGET_FILE_DIR:rureruvud>/config.ini)
endif()
