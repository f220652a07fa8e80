#pragma once
// The whole content of a file as bytes; empty when it cannot be read.

#include <fstream>
#include <sstream>
#include <string>

namespace TalvoTest
{
    inline std::string ReadFileText(const std::string& in_path)
    {
        std::ifstream in(in_path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
}
