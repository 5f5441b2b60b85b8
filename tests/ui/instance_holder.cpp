// Test helper: takes the single-instance guard under the key given, prints "held" (or "busy"),
// then either waits for a line on stdin ("wait") or dies without cleaning up ("crash").

#include "singleinstance.h"

#include <QCoreApplication>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    SingleInstanceGuard guard(QString::fromLocal8Bit(argv[1]));
    const bool held = guard.tryAcquire();
    std::printf("%s\n", held ? "held" : "busy");
    std::fflush(stdout);
    if (std::string(argv[2]) == "crash")
        std::raise(SIGKILL);
    std::string line;
    std::getline(std::cin, line);
    return held ? 0 : 1;
}
