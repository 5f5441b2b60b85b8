# The window end to end, once every layer is built.
if(TARGET rrv_mainwindow AND TARGET rrv_printersim AND TARGET rrv_pipestub)
    rrv_add_qtest(tst_mainwindow SOURCES tst_mainwindow.cpp windowrig.h
                  LIBS rrv_mainwindow rrv_printersim rrv_pipestub TIMEOUT 600)
    rrv_add_qtest(tst_settingsintegrity SOURCES tst_settingsintegrity.cpp windowrig.h
                  LIBS rrv_mainwindow rrv_printersim rrv_pipestub TIMEOUT 600)
    # The window's layout, status strip, dialogs and keyboard order.
    rrv_add_qtest(tst_windowlayout SOURCES tst_windowlayout.cpp windowrig.h
                  LIBS rrv_mainwindow rrv_printersim rrv_pipestub TIMEOUT 600)
    # The History page in the window: reached from the home page, restore through the preview.
    rrv_add_qtest(tst_historyflow SOURCES tst_historyflow.cpp windowrig.h
                  LIBS rrv_mainwindow rrv_printersim rrv_pipestub TIMEOUT 300)
    # The settings flow over a stand-in for the window: who owns the pages of a form.
    rrv_add_qtest(tst_settingsflow SOURCES tst_settingsflow.cpp LIBS rrv_mainwindow rrv_printersim)
    # What a screen reader is told of each control.
    rrv_add_qtest(tst_accessiblenames SOURCES tst_accessiblenames.cpp windowrig.h
                  LIBS rrv_mainwindow rrv_printersim rrv_pipestub TIMEOUT 300)
    # Stored and sent values under every interface language.
    rrv_add_qtest(tst_languageidentity SOURCES tst_languageidentity.cpp windowrig.h
                  LIBS rrv_mainwindow rrv_printersim rrv_pipestub rrv_translations TIMEOUT 600)
endif()

# A font for the Chinese interface.
rrv_add_qtest(tst_chinesefont SOURCES tst_chinesefont.cpp LIBS Qt::Widgets LABELS ui)

# Pictures of the window at work (scripts/screenshots.sh).
if(TARGET rrv_mainwindow AND TARGET rrv_printersim)
    add_executable(ui_screenshots ui_screenshots.cpp)
    target_include_directories(ui_screenshots PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
        ${PROJECT_SOURCE_DIR}/tests/common)
    target_link_libraries(ui_screenshots PRIVATE rrv_mainwindow rrv_printersim rrv_translations)
    # The shipped settings beside it, as beside the program (they offer every port kind).
    add_custom_command(TARGET ui_screenshots POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/app/config.ini
                $<TARGET_FILE_DIR:ui_screenshots>/config.ini)
    # The same walk as the pictures, checking that no label or button cuts its text. In the
    # packaged (Qt 6) build: the Qt 5 build draws the offscreen platform's default font larger
    # and still cuts the form's default column in a narrow window.
    if(RRV_QT_VERSION STREQUAL "6")
        add_test(NAME ui_texts_fit
            COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/texts-fit.sh $<TARGET_FILE:ui_screenshots>)
        set_tests_properties(ui_texts_fit PROPERTIES LABELS ui TIMEOUT 900)
    endif()
endif()

# What a screen reader is told, over AT-SPI from outside the program: the real window connected
# to the simulated printer under Xvfb, with an accessibility bus of its own, walked and driven by
# atspi_names.py. Skipped (77) where the accessibility tools are missing; under CI that fails.
# In the packaged (Qt 6) build; not in the sanitized one (the X and D-Bus libraries' own
# allocations are not ours to chase).
if(RRV_QT_VERSION STREQUAL "6" AND NOT RRV_SANITIZE AND TARGET rureruvud
   AND TARGET rureruvud-printer-sim)
    add_test(NAME ui_atspi_names
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/atspi-names.sh $<TARGET_FILE:rureruvud>
                $<TARGET_FILE:rureruvud-printer-sim> ${CMAKE_CURRENT_BINARY_DIR}/atspi-names-tmp)
    set_tests_properties(ui_atspi_names PROPERTIES LABELS ui SKIP_RETURN_CODE 77 TIMEOUT 240)
endif()
