# The printer information panel, the firmware upgrade page (with its download log), the about
# page and the printers page (with the runner of its rureruvud-cli children).
add_library(rrv_pages STATIC
    ${CMAKE_CURRENT_SOURCE_DIR}/printerinfo.cpp ${CMAKE_CURRENT_SOURCE_DIR}/printerinfo.h
    ${CMAKE_CURRENT_SOURCE_DIR}/firmwarelog.cpp ${CMAKE_CURRENT_SOURCE_DIR}/firmwarelog.h
    ${CMAKE_CURRENT_SOURCE_DIR}/updatefirmware.cpp ${CMAKE_CURRENT_SOURCE_DIR}/updatefirmware.h
    ${CMAKE_CURRENT_SOURCE_DIR}/aboutpanlewidget.cpp ${CMAKE_CURRENT_SOURCE_DIR}/aboutpanlewidget.h
    ${CMAKE_CURRENT_SOURCE_DIR}/fleetrunner.cpp ${CMAKE_CURRENT_SOURCE_DIR}/fleetrunner.h
    ${CMAKE_CURRENT_SOURCE_DIR}/printerspage.cpp ${CMAKE_CURRENT_SOURCE_DIR}/printerspage.h
)
target_include_directories(rrv_pages PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
# The printers page reads hosts files (link), names the dispatcher's errors in the operator's
# words and finds printers through discovery; it runs no dispatcher of its own.
target_link_libraries(rrv_pages PUBLIC Qt::Widgets rrv_dialogs rrv_base PRIVATE rrv_link
    rrv_component rrv_translations rrv_dispatcher rrv_discovery)
