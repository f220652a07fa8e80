#include "ArrowIpc/ArrowStatus.h"

namespace Talvo
{
namespace ArrowIpc
{
    const char* ArrowStatus::CodeAsString() const
    {
        switch (m_code)
        {
            case ArrowStatusCode::OK: return "OK";
            case ArrowStatusCode::Invalid: return "Invalid";
            case ArrowStatusCode::NotImplemented: return "NotImplemented";
        }
        return "Unknown";
    }

    std::string ArrowStatus::ToString() const
    {
        if (IsOk())
        {
            return "OK";
        }
        return std::string(CodeAsString()) + ": " + m_message;
    }
}
}
