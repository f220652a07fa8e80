#pragma once
// What several builders share.

#include "SQLEngine/AETree/AEQueryScope.h"
#include "SQLEngine/AETree/Relational/AERelationalExpr.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Parser/PSTypes.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <vector>

#include <cstddef>

namespace Talvo
{
namespace DSI
{
    class IColumn;
}

namespace SQLEngine
{
    class AEValueExpr;
    class AEValueList;
    class DSIExtDataEngineContext;
    class ICoercionHandler;
    class PSNonTerminalParseNode;
    class PSParseNode;

    /// Puts in_value at in_index of io_list unless it is the element already there, and answers
    /// the old element (empty when none was replaced). An old element that a scope's aggregate
    /// list took meanwhile keeps that list as its parent.
    Support::SharedPtr<AEValueExpr> AEReplaceRewrittenElement(AEValueList& io_list, size_t in_index,
                                                              Support::SharedPtr<AEValueExpr> in_value);

    /// Releases the values newest first: a column leaves its relation's list from the back.
    void AEReleaseNewestFirst(std::vector<Support::SharedPtr<AEValueExpr>>& io_values);

    /// The user error in_error with its message parameters.
    [[noreturn]] void AERaiseSqlError(SESqlErrorType in_error, const std::vector<Support::talvo_wstring>& in_params = {});

    /// The name the identifier in_name holds (no null node). The lexer takes "", [] and `` as
    /// names, and the tree's nodes refuse an empty one as a programming error, so an empty name
    /// raises in_error here with in_params (by default the name written as "").
    const Support::talvo_wstring& AEReadName(PSParseNode* in_name, SESqlErrorType in_error,
                                             const std::vector<Support::talvo_wstring>& in_params = {L"\"\""});

    /// AEReadName for a part that may be absent (a catalog or schema, an optional name): a null
    /// node answers the empty name.
    Support::talvo_wstring AEReadNamePart(PSParseNode* in_part, SESqlErrorType in_error);

    /// The context of the scope's data engine; a scope without either fails an assertion.
    DSIExtDataEngineContext* AEGetContext(const AEQueryScope& in_scope);

    /// The coercion handler of the scope's data engine, which types operators and CASE.
    ICoercionHandler* AEGetCoercionHandler(const AEQueryScope& in_scope);

    /// Refuses a statement whose tree is deeper than in_levels, with the parser's
    /// "StatementNestedTooDeeply".
    [[noreturn]] void AERaiseNestedTooDeeply(size_t in_levels);

    /// TOP or LIMIT over the sorted in_relExpr, with in_queryScope's sort specifications and
    /// visible-column count; a limit node of another kind: SEInvalidParseTreeException.
    Support::AutoPtr<AERelationalExpr> BuildTopNSortNode(PSNonTerminalParseNode* in_selLimitNode,
                                                         Support::AutoPtr<AERelationalExpr> in_relExpr,
                                                         Support::SharedPtr<AEQueryScope> in_queryScope);

    /// The type name and the written parameters of a data-type node, for an interval type its
    /// leading precision and, where it has seconds, its fractional precision; answers whether it
    /// is one.
    bool AEReadDataType(PSParseNode* in_dataType, DSIExtDataEngineContext& in_context, Support::talvo_wstring& out_typeName,
                        std::vector<Support::talvo_wstring>& out_parameters);

    /// The column a column definition of a native query, or a RETURNING clause, declares, made
    /// by the engine's column factory (which refuses a type it does not know); the caller owns it.
    Support::AutoPtr<DSI::IColumn> CreateColumn(PSParseNode* in_node, AEQueryScope& in_scope);

    /// Whether in_node (not null) is a non-terminal of type in_type.
    bool IsNonTerminalOfType(PSParseNode* in_node, PSNonTerminalType in_type);
}
}
