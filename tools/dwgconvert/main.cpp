// DwgConvert.exe: the drawing converter the program starts from its program
// folder. It converts DGN (version 7) drawings to DXF with GDAL's ogr2ogr.
// No DWG converter is installed: DWG work ends with error code 3. Error
// codes: 2 a command line or a pair of formats it does not take, 3 DWG,
// 4 the drawing could not be converted.
#include "ConverterBlockWriter.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

extern char** environ;

namespace {

enum : int { kBadRequest = 2, kNoDwgConverter = 3, kNotConverted = 4 };

// ogr2ogr with an argument vector, its output to /dev/null; its exit code
// (-1 when it did not run or ended by a signal).
int RunOgr2Ogr(const std::string& input, const std::string& output)
{
    const char* argv[] = {"ogr2ogr", "-f", "DXF", "-skipfailures", output.c_str(), input.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, "ogr2ogr", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool IsFile(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

int Fail(dwgconvert::BlockWriter& block, int code)
{
    block.SetError(code);
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    dwgconvert::BlockWriter block;
    dwgconvert::Arguments args;
    if (!dwgconvert::ParseArguments(argc, argv, args))
        return Fail(block, kBadRequest);
    const std::string from = dwgconvert::LowerExtension(args.input);
    const std::string to = dwgconvert::LowerExtension(args.output);
    if (from == "dwg" || to == "dwg")
        return Fail(block, kNoDwgConverter);
    if (from != "dgn" || to != "dxf")
        return Fail(block, kBadRequest);
    block.SetProgress(10);
    if (RunOgr2Ogr(args.input, args.output) != 0 || !IsFile(args.output))
        return Fail(block, kNotConverted);
    block.SetProgress(100);
    return 0;
}
