// Queries, clauses, joins and procedure calls.

#include "SQLEngine/Parser/PSSql92Generator.h"

#include "SQLEngine/Parser/PSSql92GeneratorHelpers.h"
#include "SQLEngine/Parser/PSSqlSyntax.h"

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;
using namespace Sql92;

talvo_wstring PSSql92Generator::TrailingLimit(PSParseNode* in_select)
{
    PSParseNode* limit = in_select->GetChild(1);
    if (IsNullNode(limit) || !(m_trailingLimit || IsNonTerminal(limit, PS_NT_SELECT_LIMIT_SKIP)))
    {
        return talvo_wstring();
    }
    return PS_SPACE_STR() + GenerateSelectLimit(limit);
}

talvo_wstring PSSql92Generator::GenerateSelectLimit(PSParseNode* in_node)
{
    const bool isSkip = IsNonTerminal(in_node, PS_NT_SELECT_LIMIT_SKIP);
    if (!isSkip && !IsNonTerminal(in_node, PS_NT_SELECT_LIMIT))
    {
        SE_THROW_INVALID_ARG();
    }
    talvo_wstring text;
    if (isSkip)
    {
        AddWordWithSpace(text, PS_LIMIT_STR());
        AddWordWithComma(text, Render(in_node->GetChild(0)));
        AddWord(text, Render(in_node->GetChild(1)));
    }
    else if (m_trailingLimit)
    {
        AddWordWithSpace(text, PS_LIMIT_STR());
        AddWord(text, Render(in_node->GetChild(0)));
    }
    else
    {
        AddWordWithSpace(text, PS_TOP_STR());
        AddWord(text, Render(in_node->GetChild(0)));
        if (!IsNullNode(in_node->GetChild(1)))
        {
            AddWord(text, PS_SPACE_STR());
            AddWord(text, PS_PERCENT_STR());
        }
    }
    return text;
}

talvo_wstring PSSql92Generator::GenerateSelectStmt(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_SELECT_STATEMENT);
    talvo_wstring text;
    AddWordWithSpace(text, PS_SELECT_STR());
    PSParseNode* quantifier = in_node->GetChild(0);
    if (!IsNullNode(quantifier))
    {
        AddWordWithSpace(text, quantifier->ToString());
    }
    PSParseNode* limit = in_node->GetChild(1);
    if (!m_trailingLimit && !IsNullNode(limit) && !IsNonTerminal(limit, PS_NT_SELECT_LIMIT_SKIP))
    {
        AddWordWithSpace(text, GenerateSelectLimit(limit));
    }
    AddWord(text, GenerateSelectList(in_node->GetChild(2)));
    PSParseNode* from = in_node->GetChild(3);
    if (!IsNullNode(from))
    {
        AddWord(text, PS_SPACE_STR());
        AddWordWithSpace(text, PS_FROM_STR());
        AddWord(text, GenerateTableRefList(from));
    }
    PSParseNode* where = in_node->GetChild(4);
    if (!IsNullNode(where))
    {
        AddWord(text, PS_SPACE_STR());
        AddWord(text, GenerateWhereClause(where));
    }
    PSParseNode* groupBy = in_node->GetChild(5);
    if (!IsNullNode(groupBy))
    {
        AddWord(text, PS_SPACE_STR());
        AddWord(text, GenerateGroupByClause(groupBy));
    }
    PSParseNode* having = in_node->GetChild(6);
    if (!IsNullNode(having))
    {
        AddWord(text, PS_SPACE_STR());
        AddWord(text, GenerateHavingClause(having));
    }
    return text;
}

talvo_wstring PSSql92Generator::GenerateTopLevelSelect(PSParseNode* in_node)
{
    PSParseNode* query = in_node->GetChild(0);
    PSParseNode* orderBy = in_node->GetChild(1);
    if (IsNonTerminal(query, PS_NT_SELECT_STATEMENT))
    {
        return GenerateSelectStmt(query) + PS_SPACE_STR() + GenerateOrderByClause(orderBy) + TrailingLimit(query);
    }
    return GenerateSqlStatement(query) + PS_SPACE_STR() + GenerateOrderByClause(orderBy);
}

talvo_wstring PSSql92Generator::GenerateSortedSelect(PSParseNode* in_node)
{
    PSParseNode* query = in_node->GetChild(0);
    return GenerateSelectStmt(query) + PS_SPACE_STR() + GenerateOrderByClause(in_node->GetChild(1)) +
           TrailingLimit(query);
}

talvo_wstring PSSql92Generator::RenderSubquery(PSParseNode* in_node)
{
    return Parenthesised(GenerateSelectStmt(in_node) + TrailingLimit(in_node));
}

talvo_wstring PSSql92Generator::RenderSortedSubquery(PSParseNode* in_node)
{
    RequireTreeShape((2 == in_node->GetChildCount()) && IsNonTerminal(in_node->GetChild(0), PS_NT_SELECT_STATEMENT) &&
                        IsNonTerminal(in_node->GetChild(1), PS_NT_ORDER_BY));
    return Parenthesised(GenerateSortedSelect(in_node));
}

talvo_wstring PSSql92Generator::RenderWithSubquery(PSParseNode* in_node)
{
    return Parenthesised(GenerateQuerySpecificationWithWithClause(in_node));
}

talvo_wstring PSSql92Generator::GenerateSelectList(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_SELECT_LIST);
    return ProcessList(in_node);
}

talvo_wstring PSSql92Generator::GenerateTableRefList(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_TABLE_REFERENCE_LIST);
    talvo_wstring text;
    const size_t count = in_node->GetChildCount();
    for (size_t i = 0; i < count; ++i)
    {
        AddWord(text, Render(in_node->GetChild(i)));
        if (i + 1 < count)
        {
            AddWord(text, PS_SPACE_STR());
            AddWordWithSpace(text, PS_CROSSJOIN_STR());
        }
    }
    return text;
}

talvo_wstring PSSql92Generator::GenerateWhereClause(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_WHERE_CLAUSE);
    return PS_WHERE_STR() + PS_SPACE_STR() + Render(in_node->GetChild(0));
}

talvo_wstring PSSql92Generator::GenerateGroupByClause(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_GROUP_BY);
    return PS_GROUPBY_STR() + PS_SPACE_STR() + Render(in_node->GetChild(0));
}

talvo_wstring PSSql92Generator::GenerateHavingClause(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_HAVING);
    return PS_HAVING_STR() + PS_SPACE_STR() + Render(in_node->GetChild(0));
}

talvo_wstring PSSql92Generator::GenerateOrderByClause(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_ORDER_BY);
    return PS_ORDERBY_STR() + PS_SPACE_STR() + Render(in_node->GetChild(0));
}

talvo_wstring PSSql92Generator::GenerateSortSpecificationList(PSParseNode* in_node)
{
    RequireArgument(nullptr != in_node);
    return ProcessList(in_node);
}

talvo_wstring PSSql92Generator::GenerateGroupingColumnList(PSParseNode* in_node)
{
    RequireArgument(nullptr != in_node);
    return ProcessList(in_node);
}

talvo_wstring PSSql92Generator::GenerateSortSpecification(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_SORT_SPECIFICATION);
    RequireTreeShape(2 == in_node->GetChildCount());
    talvo_wstring text = Render(in_node->GetChild(0));
    PSParseNode* ordering = in_node->GetChild(1);
    if (!IsNullNode(ordering))
    {
        AddWord(text, PS_SPACE_STR());
        AddWord(text, Render(ordering));
    }
    return text;
}

talvo_wstring PSSql92Generator::GenerateTableReference(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_TABLE_REFERENCE);
    talvo_wstring text = Render(in_node->GetChild(0));
    PSParseNode* correlation = in_node->GetChild(1);
    if (IsNullNode(correlation))
    {
        return text;
    }
    AddWord(text, PS_SPACE_STR());
    AddWordWithSpace(text, PS_AS_STR());
    AddWord(text, GenerateIdentifier(correlation));
    PSParseNode* columns = in_node->GetChild(2);
    if (!IsNullNode(columns))
    {
        AddWord(text, Parenthesised(ProcessList(columns)));
    }
    return text;
}

talvo_wstring PSSql92Generator::GenerateTableName(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_TABLE_NAME);
    return ProcessQualifiedName(in_node);
}

talvo_wstring PSSql92Generator::GenerateProcedureName(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_PROCEDURE_NAME);
    return ProcessQualifiedName(in_node);
}

talvo_wstring PSSql92Generator::ProcessQualifiedName(PSParseNode* in_node)
{
    if (!IsNonTerminal(in_node, PS_NT_TABLE_NAME) && !IsNonTerminal(in_node, PS_NT_PROCEDURE_NAME))
    {
        SE_THROW_INVALID_ARG();
    }
    talvo_wstring text;
    PSParseNode* qualifier = in_node->GetChild(0);
    if (!IsNullNode(qualifier))
    {
        PSParseNode* catalog = qualifier->GetChild(0);
        PSParseNode* schema = qualifier->GetChild(1);
        if (!IsNullNode(catalog))
        {
            RequireArgument(IsIdentifier(catalog));
            AddWordWithPeriod(text, GenerateIdentifier(catalog));
        }
        if (!IsNullNode(schema))
        {
            RequireArgument(IsIdentifier(schema));
            AddWordWithPeriod(text, GenerateIdentifier(schema));
        }
        else if (!IsNullNode(catalog))
        {
            AddWord(text, PS_PERIOD_STR());
        }
    }
    PSParseNode* name = in_node->GetChild(1);
    RequireArgument(IsIdentifier(name));
    AddWord(text, GenerateIdentifier(name));
    return text;
}

talvo_wstring PSSql92Generator::ProcessQualifiedJoin(PSParseNode* in_node)
{
    if ((nullptr == in_node) || (3 != in_node->GetChildCount()))
    {
        SE_THROW_INVALID_ARG();
    }
    talvo_wstring text;
    AddWordWithSpace(text, Render(in_node->GetChild(0)));
    AddWordWithSpace(text, in_node->ToString());
    AddWord(text, Render(in_node->GetChild(1)));
    PSParseNode* condition = in_node->GetChild(2);
    if (!IsNullNode(condition))
    {
        AddWord(text, PS_SPACE_STR());
        AddWordWithSpace(text, PS_ON_STR());
        AddWordWithSpace(text, Render(condition));
    }
    return text;
}

talvo_wstring PSSql92Generator::GenerateCrossJoin(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_CROSS_JOIN);
    return Parenthesised(ProcessBinary(in_node, PS_CROSSJOIN_STR()));
}

talvo_wstring PSSql92Generator::GenerateInnerJoin(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_INNER_JOIN);
    return Parenthesised(ProcessQualifiedJoin(in_node));
}

talvo_wstring PSSql92Generator::GenerateLeftOuterJoin(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_LEFT_OUTER_JOIN);
    return Parenthesised(ProcessQualifiedJoin(in_node));
}

talvo_wstring PSSql92Generator::GenerateRightOuterJoin(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_RIGHT_OUTER_JOIN);
    return Parenthesised(ProcessQualifiedJoin(in_node));
}

talvo_wstring PSSql92Generator::GenerateFullOuterJoin(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_FULL_OUTER_JOIN);
    return Parenthesised(ProcessQualifiedJoin(in_node));
}

talvo_wstring PSSql92Generator::GenerateOuterJoinEscapeSequence(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_OUTER_JOIN_VT);
    return PS_LBRACE_STR() + PS_OUTERJOINVT_STR() + PS_SPACE_STR() + ProcessQualifiedJoin(in_node->GetChild(0)) +
           PS_RBRACE_STR();
}

talvo_wstring PSSql92Generator::GenerateUnion(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_UNION);
    return Parenthesised(ProcessBinary(in_node, PS_UNION_STR()));
}

talvo_wstring PSSql92Generator::GenerateUnionAll(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_UNION_ALL);
    return Parenthesised(ProcessBinary(in_node, PS_UNIONALL_STR()));
}

talvo_wstring PSSql92Generator::GenerateExcept(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_EXCEPT);
    return ProcessBinary(in_node, PS_EXCEPT_STR());
}

talvo_wstring PSSql92Generator::GenerateExceptAll(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_EXCEPT_ALL);
    return ProcessBinary(in_node, PS_EXCEPTALL_STR());
}

talvo_wstring PSSql92Generator::GenerateIntersect(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_INTERSECT);
    return ProcessBinary(in_node, PS_INTERSECT_STR());
}

talvo_wstring PSSql92Generator::GenerateIntersectAll(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_INTERSECT_ALL);
    return ProcessBinary(in_node, PS_INTERSECTALL_STR());
}

talvo_wstring PSSql92Generator::GenerateQuerySpecificationWithWithClause(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_QUERY_SPEC_WITH_WITH_CLAUSE);
    RequireTreeShape(3 == in_node->GetChildCount());
    talvo_wstring text;
    AddWordWithSpace(text, PS_WITH_STR());
    PSParseNode* recursive = in_node->GetChild(2);
    if (IsFlag(recursive, PS_FLAG_RECURSIVE))
    {
        AddWordWithSpace(text, PS_RECURSIVE_STR());
    }
    else
    {
        RequireTreeShape(IsNullNode(recursive));
    }
    PSParseNode* list = in_node->GetChild(0);
    RequireTreeShape(IsNonTerminal(list, PS_NT_WITH_CLAUSE_LIST) && (0 < list->GetChildCount()));
    AddWordWithSpace(text, ProcessList(list));
    AddWord(text, Render(in_node->GetChild(1)));
    return text;
}

talvo_wstring PSSql92Generator::GenerateCommonTableExpression(PSParseNode* in_node)
{
    RequireTreeShape(IsNonTerminal(in_node, PS_NT_COMMON_TABLE_EXPRESSION) && (4 == in_node->GetChildCount()));
    PSParseNode* name = in_node->GetChild(1);
    RequireTreeShape(IsIdentifier(name));
    talvo_wstring text = GenerateIdentifier(name);
    PSParseNode* columns = in_node->GetChild(2);
    if (IsNullNode(columns))
    {
        AddWord(text, PS_SPACE_STR());
    }
    else
    {
        RequireTreeShape(IsNonTerminal(columns, PS_NT_COLUMN_NAME_LIST));
        AddWordWithSpace(text, Parenthesised(ProcessList(columns)));
    }
    AddWordWithSpace(text, PS_AS_STR());
    AddWord(text, Render(in_node->GetChild(0)));

    PSParseNode* searchOrCycle = in_node->GetChild(3);
    if (IsNullNode(searchOrCycle))
    {
        return text;
    }
    RequireTreeShape(IsNonTerminal(searchOrCycle, PS_NT_SEARCH_OR_CYCLE_CLAUSE) &&
                        (2 == searchOrCycle->GetChildCount()));
    PSParseNode* search = searchOrCycle->GetChild(0);
    PSParseNode* cycle = searchOrCycle->GetChild(1);
    RequireTreeShape(!IsNullNode(search) || !IsNullNode(cycle));
    if (!IsNullNode(search))
    {
        RequireTreeShape(IsNonTerminal(search, PS_NT_SEARCH_CLAUSE) && (3 == search->GetChildCount()));
        PSParseNode* order = search->GetChild(0);
        RequireTreeShape(PS_DT_FLAG == order->GetDataType());
        const talvo_wstring* orderText = nullptr;
        if (PS_FLAG_BREADTH_FIRST == order->GetFlagValue())
        {
            orderText = &PS_BREADTH_FIRST_STR();
        }
        else if (PS_FLAG_DEPTH_FIRST == order->GetFlagValue())
        {
            orderText = &PS_DEPTH_FIRST_STR();
        }
        RequireTreeShape(nullptr != orderText);
        PSParseNode* sortList = search->GetChild(1);
        RequireTreeShape(IsNonTerminal(sortList, PS_NT_SORT_SPECIFICATION_LIST));
        PSParseNode* sequence = search->GetChild(2);
        RequireTreeShape(IsIdentifier(sequence));
        AddWord(text, PS_SPACE_STR());
        AddWordWithSpace(text, PS_SEARCH_STR());
        AddWordWithSpace(text, *orderText);
        AddWordWithSpace(text, PS_BY_STR());
        AddWordWithSpace(text, ProcessList(sortList));
        AddWordWithSpace(text, PS_SET_STR());
        AddWord(text, GenerateIdentifier(sequence));
    }
    if (!IsNullNode(cycle))
    {
        RequireTreeShape(IsNonTerminal(cycle, PS_NT_CYCLE_CLAUSE) && (5 == cycle->GetChildCount()));
        PSParseNode* cycleColumns = cycle->GetChild(0);
        PSParseNode* mark = cycle->GetChild(1);
        PSParseNode* path = cycle->GetChild(4);
        RequireTreeShape(IsNonTerminal(cycleColumns, PS_NT_COLUMN_NAME_LIST) && IsIdentifier(mark) &&
                            IsIdentifier(path));
        AddWord(text, PS_SPACE_STR());
        AddWordWithSpace(text, PS_CYCLE_STR());
        AddWordWithSpace(text, ProcessList(cycleColumns));
        AddWordWithSpace(text, PS_SET_STR());
        AddWordWithSpace(text, GenerateIdentifier(mark));
        AddWordWithSpace(text, PS_TO_STR());
        AddWordWithSpace(text, Render(cycle->GetChild(2)));
        AddWordWithSpace(text, PS_DEFAULT_STR());
        AddWordWithSpace(text, Render(cycle->GetChild(3)));
        AddWordWithSpace(text, PS_USING_STR());
        AddWord(text, GenerateIdentifier(path));
    }
    return text;
}

talvo_wstring PSSql92Generator::GenerateProcedureCall(PSParseNode* in_node)
{
    RequireNodeType(in_node, PS_NT_PROCEDURE_CALL);
    talvo_wstring text = PS_LBRACE_STR();
    if (!IsNullNode(in_node->GetChild(0)))
    {
        AddWordWithSpace(text, PS_RETURNVAL_STR());
    }
    AddWordWithSpace(text, PS_PROCEDURECALL_STR());
    PSParseNode* procedure = in_node->GetChild(1);
    AddWordWithSpace(text, GenerateProcedureName(procedure->GetChild(0)));
    PSParseNode* parameters = procedure->GetChild(1);
    if (!IsNullNode(parameters))
    {
        AddWordWithSpace(text, GenerateProcedureParamList(parameters));
    }
    AddWord(text, PS_RBRACE_STR());
    return text;
}

talvo_wstring PSSql92Generator::GenerateProcedureParamList(PSParseNode* in_node)
{
    RequireArgument(nullptr != in_node);
    return Parenthesised(ProcessList(in_node));
}
}
}
