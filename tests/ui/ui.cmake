# The window end to end, once every layer is built.
if(TARGET rrv_mainwindow AND TARGET rrv_printersim AND TARGET rrv_pipestub)
    rrv_add_qtest(tst_mainwindow SOURCES tst_mainwindow.cpp dialogpilot.h
                  LIBS rrv_mainwindow rrv_printersim rrv_pipestub TIMEOUT 600)
endif()
