#pragma once
// How the rows of a table come ordered: a code the table only keeps, and the sort keys.

#include "SQLEngine/Core/SESortSpec.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    struct SESortInfo
    {
        /// Code -1, no keys: rows in no known order.
        SESortInfo() : m_sortCode(-1) {}

        SESortInfo(talvo_int32 in_sortCode, std::vector<SESortSpec> in_sortSpecs)
            : m_sortCode(in_sortCode), m_sortSpecs(std::move(in_sortSpecs))
        {
        }

        talvo_int32 m_sortCode;
        std::vector<SESortSpec> m_sortSpecs;
    };
}
}
