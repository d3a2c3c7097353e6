// The converter's side of the drawing conversion: the two arguments it is
// started with and the shared block it reports through (error code at
// offset 0, progress in percent at offset 8, both 32-bit little-endian).
// The block's name is in the environment variable TQDCFMO.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace dwgconvert {

inline constexpr std::size_t kBlockSize = 518;

struct Arguments {
    std::string input;
    std::string output;
};

// Exactly "-InputFile=<path>" and "-OutputFile=<path>", in either order.
inline bool ParseArguments(int argc, char** argv, Arguments& out)
{
    static const std::string in = "-InputFile=", to = "-OutputFile=";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.compare(0, in.size(), in) == 0)
            out.input = a.substr(in.size());
        else if (a.compare(0, to.size(), to) == 0)
            out.output = a.substr(to.size());
        else
            return false;
    }
    return argc == 3 && !out.input.empty() && !out.output.empty();
}

// The extension of a path in lower case, without the dot.
inline std::string LowerExtension(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string e = path.substr(dot + 1);
    for (char& c : e)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return e;
}

class BlockWriter {
public:
    BlockWriter()
    {
        const char* name = std::getenv("TQDCFMO");
        const int fd = shm_open(name && *name ? name : "/TQDCFMO", O_RDWR, 0);
        if (fd < 0)
            return;
        void* view = mmap(nullptr, kBlockSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        close(fd);
        if (view != MAP_FAILED)
            m_View = static_cast<unsigned char*>(view);
    }
    ~BlockWriter()
    {
        if (m_View)
            munmap(m_View, kBlockSize);
    }
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    bool IsOpen() const { return m_View != nullptr; }
    void SetError(std::int32_t code) { Put(0, code); }
    void SetProgress(std::int32_t percent) { Put(8, percent); }

private:
    void Put(std::size_t offset, std::int32_t value)
    {
        if (!m_View)
            return;
        const auto v = static_cast<std::uint32_t>(value);
        const unsigned char bytes[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                        static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        std::memcpy(m_View + offset, bytes, sizeof bytes);
    }
    unsigned char* m_View = nullptr;
};

} // namespace dwgconvert
