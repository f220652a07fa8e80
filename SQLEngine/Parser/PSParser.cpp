#include "SQLEngine/Parser/PSParser.h"

#include "SQLEngine/Parser/PSLimitChecker.h"
#include "SQLEngine/Parser/PSParseTreeBuilder.h"
#include "Support/Exceptions/AssertHelpers.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
size_t PSMeasureTreeDepth(PSParseNode* in_root, size_t in_stopAfter)
{
    if (nullptr == in_root)
    {
        return 0;
    }
    // Each node's height once, so a node reached through two parents is not walked twice; the
    // path from the root is the stack, which is cut off past in_stopAfter.
    std::unordered_map<PSParseNode*, size_t> heights;
    std::vector<std::pair<PSParseNode*, size_t>> path;
    path.emplace_back(in_root, 0);
    while (!path.empty())
    {
        if (path.size() > in_stopAfter)
        {
            return path.size();
        }
        std::pair<PSParseNode*, size_t>& top = path.back();
        PSParseNode* node = top.first;
        if (top.second < node->GetChildCount())
        {
            PSParseNode* child = node->GetChild(top.second++);
            if (heights.end() == heights.find(child))
            {
                path.emplace_back(child, 0);
            }
            continue;
        }
        size_t height = 1;
        for (size_t i = 0; i < node->GetChildCount(); ++i)
        {
            height = std::max(height, heights[node->GetChild(i)] + 1);
        }
        heights[node] = height;
        path.pop_back();
    }
    return heights[in_root];
}

PSRootParseNode* PSParser::Parse(DSI::IConnection* in_connection, const Support::talvo_wstring& in_statement,
                                 bool in_ignoreLimits)
{
    TALVO_ASSERT(nullptr != in_connection);
    PSLimitChecker checker(in_connection, true, in_ignoreLimits);
    PSParseTreeBuilder builder(*in_connection, checker, in_statement);
    return builder.BuildParseTree();
}
}
}
