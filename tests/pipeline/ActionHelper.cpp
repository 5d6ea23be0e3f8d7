// A console program for the runner tests:
//   print N      writes N bytes ("0123456789" repeated), flushing every 1000
//   exit C       ends with exit code C
//   stdin        reads its input to the end, then prints how many bytes came
//   args ...     prints every argument in brackets
//   ansi         prints GBK bytes of "中文"
//   utf8         prints UTF-8 bytes of "中文"
//   nul          prints "a", a NUL byte, "b" and a line break
//   stderr       writes one line to standard error
// Several commands may follow each other: "print 10 exit 3".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    int code = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string command = argv[i];
        if (command == "print" && i + 1 < argc) {
            const long count = std::atol(argv[++i]);
            for (long k = 0; k < count; ++k) {
                std::fputc('0' + int(k % 10), stdout);
                if ((k + 1) % 1000 == 0)
                    std::fflush(stdout);
            }
        } else if (command == "exit" && i + 1 < argc) {
            code = std::atoi(argv[++i]);
        } else if (command == "stdin") {
            long count = 0;
            while (std::fgetc(stdin) != EOF)
                ++count;
            std::printf("stdin:%ld\n", count);
        } else if (command == "args") {
            for (++i; i < argc; ++i)
                std::printf("[%s]", argv[i]);
        } else if (command == "ansi") {
            std::fputs("\xD6\xD0\xCE\xC4", stdout);
        } else if (command == "utf8") {
            std::fputs("\xE4\xB8\xAD\xE6\x96\x87", stdout);
        } else if (command == "nul") {
            std::fwrite("a\0b\n", 1, 4, stdout);
        } else if (command == "stderr") {
            std::fputs("to-stderr\n", stderr);
        }
    }
    std::fflush(stdout);
    return code;
}
