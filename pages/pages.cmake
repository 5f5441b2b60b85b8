# The printer information panel, the firmware upgrade page (with its download log) and the
# about page.
add_library(rrv_pages STATIC
    ${CMAKE_CURRENT_SOURCE_DIR}/printerinfo.cpp ${CMAKE_CURRENT_SOURCE_DIR}/printerinfo.h
    ${CMAKE_CURRENT_SOURCE_DIR}/firmwarelog.cpp ${CMAKE_CURRENT_SOURCE_DIR}/firmwarelog.h
    ${CMAKE_CURRENT_SOURCE_DIR}/updatefirmware.cpp ${CMAKE_CURRENT_SOURCE_DIR}/updatefirmware.h
    ${CMAKE_CURRENT_SOURCE_DIR}/aboutpanlewidget.cpp ${CMAKE_CURRENT_SOURCE_DIR}/aboutpanlewidget.h
)
target_include_directories(rrv_pages PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(rrv_pages PUBLIC Qt::Widgets rrv_dialogs rrv_base PRIVATE rrv_link
    rrv_component rrv_translations)
