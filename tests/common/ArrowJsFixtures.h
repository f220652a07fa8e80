#pragma once
// Where the apache-arrow package and the fixtures it wrote live (the ArrowJs test fixture).

#include "common/FileText.h"

#include <unistd.h>

#include <string>

namespace TalvoTest
{
    /// The folder with node_modules/apache-arrow and the helper scripts: arrow-js/ beside the test
    /// executable, where the ArrowJs test fixture puts them.
    inline std::string ArrowJsFolder()
    {
        char path[4096];
        const ssize_t size = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
        const std::string executable(path, size > 0 ? static_cast<size_t>(size) : 0);
        return executable.substr(0, executable.rfind('/')) + "/arrow-js";
    }

    /// The bytes of a fixture written by make-fixtures.mjs.
    inline std::string ReadArrowFixture(const std::string& in_name)
    {
        return ReadFileText(ArrowJsFolder() + "/out/" + in_name);
    }
}
