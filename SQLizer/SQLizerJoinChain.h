#pragma once
// Writes a left-deep chain of cross joins from a list, so that a FROM list as long as the parser
// accepts is generated on a small stack. A dialect that writes cross joins with another keyword
// calls it from its HandleCrossJoin with that keyword.

#include <string>

namespace Talvo
{
namespace SQLEngine
{
    class AECrossJoin;
}

namespace SQLizer
{
    class SQLizerBase;

    /// Appends the left operand's text, then " " + in_operator + " " + the right operand's text +
    /// " " for in_node and for each cross join along its left edge that lies in the current scope,
    /// innermost first.
    void SQLizerGenerateCrossJoinChain(SQLizerBase& in_generator, SQLEngine::AECrossJoin* in_node,
                                       const std::string& in_operator, std::string& out_text);
}
}
