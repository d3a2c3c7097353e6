// A stand-in of the drawing converter for tests: it records its arguments
// (NUL-separated, in "<script>.argv") and its process id ("<script>.pid"),
// then follows the script named by VL_DWGCONVERT_SCRIPT, one step a line:
//   progress <n>     writes the progress
//   error <n>        writes the error code
//   copy <path>      copies that file to the output path
//   wait <path>      waits until that file exists (at most a minute)
//   crash            ends by SIGKILL
//   exit <n>         ends with that exit code
// Without a script it ends at once.
#include "ConverterBlockWriter.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <string>
#include <thread>

namespace {

bool Exists(const std::string& path)
{
    std::ifstream f(path);
    return f.good();
}

} // namespace

int main(int argc, char** argv)
{
    const char* script = std::getenv("VL_DWGCONVERT_SCRIPT");
    if (!script || !*script)
        return 0;
    {
        std::ofstream record(std::string(script) + ".argv", std::ios::binary);
        for (int i = 1; i < argc; ++i)
            record << argv[i] << '\0';
        std::ofstream(std::string(script) + ".pid") << getpid();
    }
    dwgconvert::BlockWriter block;
    dwgconvert::Arguments args;
    dwgconvert::ParseArguments(argc, argv, args);
    std::ifstream steps(script);
    std::string line;
    while (std::getline(steps, line)) {
        std::istringstream in(line);
        std::string step, value;
        in >> step;
        std::getline(in >> std::ws, value);
        if (step == "progress") {
            block.SetProgress(std::stoi(value));
        } else if (step == "error") {
            block.SetError(std::stoi(value));
        } else if (step == "copy") {
            std::ifstream from(value, std::ios::binary);
            std::ofstream to(args.output, std::ios::binary);
            to << from.rdbuf();
        } else if (step == "wait") {
            for (int i = 0; i < 6000 && !Exists(value); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } else if (step == "crash") {
            kill(getpid(), SIGKILL);
        } else if (step == "exit") {
            return std::stoi(value);
        }
    }
    return 0;
}
