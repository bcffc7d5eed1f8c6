// A program that waits until it is killed. With IDLE_PROGRAM_REPORT set it first writes its environment there,
// one variable a line, so tests can see what a starter handed it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

extern char** environ;

int main() {
    if (const char* report = std::getenv("IDLE_PROGRAM_REPORT")) {
        const std::string temporary = std::string(report) + ".part";
        if (FILE* file = std::fopen(temporary.c_str(), "w")) {
            for (char** variable = environ; *variable; ++variable) {
                std::fprintf(file, "%s\n", *variable);
            }
            std::fclose(file);
            std::rename(temporary.c_str(), report);
        }
    }
    for (;;) {
        ::pause();
    }
}
