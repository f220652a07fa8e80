#pragma once
// For the function and CASE builder tests: a built value as one line of text.

#include "SQLEngine/AEBuilder/BuilderTestSupport.h"

#include "SQLEngine/AETree/Value/AECustomAggregateFn.h"
#include "SQLEngine/AETree/Value/AECustomScalarFn.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AEScalarFn.h"

#include <string>

namespace RelationalTest
{
    /// The node's kind; a comparison's operator, a literal's text, a built-in function's name and identifier, a data
    /// engine's function's name; then the children in brackets, "none" for an absent one.
    inline std::string ValueShape(const AENode& in_node)
    {
        const std::string text = TextOf(in_node.GetLogString());
        std::string shape = text.substr(0, text.find(':'));
        if ((AE_NT_BX_COMPARISON == in_node.GetNodeType()) && (std::string::npos != text.find(": ")))
        {
            shape += " " + text.substr(text.find(": ") + 2);
        }
        if (AE_NT_VX_LITERAL == in_node.GetNodeType())
        {
            shape += " " + TextOf(static_cast<const AELiteral&>(in_node).GetLiteralValue());
        }
        if (const AEScalarFn* function = dynamic_cast<const AEScalarFn*>(&in_node))
        {
            shape += " " + TextOf(function->GetScalarFnName()) + " " +
                     std::to_string(function->GetScalarFnID());
        }
        if (const AECustomScalarFn* function = dynamic_cast<const AECustomScalarFn*>(&in_node))
        {
            shape += " " + TextOf(function->GetScalarFnName());
        }
        if (const AECustomAggregateFn* function = dynamic_cast<const AECustomAggregateFn*>(&in_node))
        {
            shape += " " + TextOf(function->GetAggrFnName());
        }
        if (0 < in_node.GetChildCount())
        {
            shape += "(";
            for (size_t i = 0; i < in_node.GetChildCount(); ++i)
            {
                const AENode* child = in_node.GetChild(i);
                shape += (0 < i ? ", " : "") + ((nullptr == child) ? std::string("none") : ValueShape(*child));
            }
            shape += ")";
        }
        return shape;
    }
}
