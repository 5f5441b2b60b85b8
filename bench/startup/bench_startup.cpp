// Start-up to the first shown window: "bench_startup rureruvud" builds and shows the real main
// window, "bench_startup minimal" a bare QMainWindow, each in a fresh process started the same
// way. The process quits as soon as the window has been shown and its first events have run,
// and prints its peak resident memory. With "stay" after the kind it keeps the window up until
// it is ended (the bare program mapwatch times against the real one). run.sh times them and
// prints the ratios.

#include "mainwindow.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const bool full = argc > 1 && std::strcmp(argv[1], "rureruvud") == 0;
    std::unique_ptr<QMainWindow> window;
    if (full)
        window = std::make_unique<MainWindow>();
    else
        window = std::make_unique<QMainWindow>();
    window->resize(1024, 720);
    window->show();
    if (argc > 2 && std::strcmp(argv[2], "stay") == 0)
        return app.exec();
    QTimer::singleShot(0, &app, [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("peak_rss_kib %ld\n", usage.ru_maxrss);
        QCoreApplication::quit();
    });
    return app.exec();
}
