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
size_t PSMeasureTreeDepth(PSParseNode* in_root, size_t in_stopAfter, size_t in_nodeCount)
{
    if (nullptr == in_root)
    {
        return 0;
    }
    if (0 != in_nodeCount)
    {
        // A tree visits each node once: a plain walk, until it visits more nodes than there are.
        std::vector<std::pair<PSParseNode*, size_t>> pending;
        // Room for a short statement's nodes in one request, not one for each doubling.
        pending.reserve(std::min<size_t>(in_nodeCount, 64));
        pending.emplace_back(in_root, 1);
        size_t visits = 0;
        size_t deepest = 0;
        while (!pending.empty() && (++visits <= in_nodeCount))
        {
            const std::pair<PSParseNode*, size_t> entry = pending.back();
            pending.pop_back();
            deepest = std::max(deepest, entry.second);
            if (deepest > in_stopAfter)
            {
                return deepest;
            }
            for (size_t i = 0; i < entry.first->GetChildCount(); ++i)
            {
                pending.emplace_back(entry.first->GetChild(i), entry.second + 1);
            }
        }
        if (pending.empty())
        {
            return deepest;
        }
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
