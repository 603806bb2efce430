// The yardstick for ardevo-cli log: a plain reader of the same file, line by line, that parses
// each line as JSON, keeps the entries of one port or from one time on, and prints those
// lines as they are. Usage: ardevo-bench-line-reader FILE --port COMn | --since TIME
#include <cstdio>
#include <fstream>
#include <string>

#include "app/json_reader.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: ardevo-bench-line-reader FILE --port COMn | --since TIME\n", stderr);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string key = std::string(argv[2]) == "--port" ? "port" : "time";
    const std::string value = argv[3];
    std::string line;
    long kept = 0;
    while (std::getline(in, line)) {
        const auto v = ardevo::json::Parse(line);
        const ardevo::json::Value* field = v ? v->Find(key) : nullptr;
        const std::string* text = field ? field->AsString() : nullptr;
        if (text && (key == "port" ? *text == value : *text >= value)) {
            std::fputs(line.c_str(), stdout);
            std::fputc('\n', stdout);
            ++kept;
        }
    }
    std::fprintf(stderr, "%ld\n", kept);
    return 0;
}
