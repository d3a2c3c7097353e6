#include "Encoding.h"
#include "Startup.h"

#include <cstdio>

int main()
{
    vl::app::Startup startup = vl::app::StartUp();
    std::wstring message = startup.message;
    for (std::size_t at; (at = message.find(L"\r\n")) != std::wstring::npos;)
        message.erase(at, 1);
    std::fprintf(startup.ok ? stdout : stderr, "%s\n", vl::enc::ToUtf8(message).c_str());
    return startup.ok ? 0 : 1;
}
