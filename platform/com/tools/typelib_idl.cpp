// typelib-idl LIBRARY OUT.idl
//
// Writes the IDL of a server's type library from the description the server
// is built with, for widl to compile into the Windows DLL's TYPELIB
// resource.  LIBRARY is a server library (corvane, pellmoor) or stdole, the
// stand-in stdole2 the others are compiled against.  The file is written
// under a temporary name and renamed into place, so a failed run never
// leaves a half-written IDL for the build to pick up.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/com/idl_writer.h"
#include "platform/com/tools/server_typelibs.h"

namespace {

std::string KnownNames()
{
    std::string names;
    for (const auto& lib : comrt_tools::ServerTypeLibs()) names += std::string(lib.name) + ", ";
    return names + "stdole";
}

int Fail(const std::string& message)
{
    std::cerr << "typelib-idl: " << message << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: typelib-idl LIBRARY OUT.idl\n  LIBRARY: one of " << KnownNames() << "\n";
        return 2;
    }
    const std::string name = argv[1], path = argv[2];

    std::string idl;
    if (name == "stdole") {
        idl = comrt::WriteStdoleIdl();
    } else {
        const comrt::TypeLibDesc* desc = nullptr;
        for (const auto& lib : comrt_tools::ServerTypeLibs())
            if (name == lib.name) desc = &lib.description();
        if (!desc) return Fail("unknown library '" + name + "' (known: " + KnownNames() + ")");
        try {
            idl = comrt::WriteIdl(*desc);
        } catch (const comrt::IdlError& e) {
            return Fail("cannot write the IDL of " + name + ":\n" + e.what());
        }
    }

    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return Fail("cannot write " + temporary + ": " + std::strerror(errno));
        out << idl;
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            return Fail("cannot write " + temporary + ": " + std::strerror(errno));
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        std::remove(temporary.c_str());
        return Fail("cannot write " + path + ": " + std::strerror(error));
    }
    return 0;
}
