/*
 * Sends a node to the operation that prints it and supplies the text helpers those operations
 * share. A whole statement goes by its type through GenerateSqlStatement; other parts go through
 * Render, where the node calls the visitor and the visitor calls back into the generator.
 * GenerateSqlFragment chooses between the two. Each route checks the stack first, since the
 * recursion is as deep as the tree. SetRootNode has to come before the GenerateSqlStatement that
 * takes no node.
 */
#include "SQLEngine/Parser/PSSql92Generator.h"

#include "SQLEngine/Core/SEStackHeadroom.h"
#include "SQLEngine/Parser/PSParseTreeSqlVisitor.h"
#include "SQLEngine/Parser/PSRootParseNode.h"
#include "SQLEngine/Parser/PSSql92GeneratorHelpers.h"
#include "SQLEngine/Parser/PSSqlSyntax.h"

#include <cstddef>

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;
using namespace Sql92;

namespace
{
    // The statement kinds the generator does not write, by name; null for the others.
    const char* RefusedStatementName(PSNonTerminalType in_type)
    {
        // Serves both as the wording of the error and as a test in IsStatementFragment: a type
        // added here is also routed to GenerateSqlStatement, which then refuses it by name.
        switch (in_type)
        {
            case PS_NT_ALTER_TABLE_STATEMENT:
                return "ALTER TABLE";
            case PS_NT_CREATE_INDEX_STATEMENT:
                return "CREATE INDEX";
            case PS_NT_CREATE_TABLE_AS_SELECT_STATEMENT:
                return "CREATE TABLE AS SELECT";
            case PS_NT_CREATE_VIEW_STATEMENT:
                return "CREATE VIEW";
            case PS_NT_DELETE_STATEMENT_SEARCHED:
                return "DELETE";
            case PS_NT_DROP_INDEX_STATEMENT:
                return "DROP INDEX";
            case PS_NT_DROP_TABLE_STATEMENT:
                return "DROP TABLE";
            case PS_NT_DROP_VIEW_STATEMENT:
                return "DROP VIEW";
            case PS_NT_GRANT_STATEMENT:
                return "GRANT";
            case PS_NT_INSERT_STATEMENT:
                return "INSERT";
            case PS_NT_MERGE_STATEMENT:
                return "MERGE";
            case PS_NT_RETURN_ESCAPE:
                return "The return escape";
            case PS_NT_REVOKE_STATEMENT:
                return "REVOKE";
            case PS_NT_SET_CATALOG:
                return "SET CATALOG";
            case PS_NT_SET_SCHEMA:
                return "SET SCHEMA";
            case PS_NT_UPDATE_STATEMENT_SEARCHED:
                return "UPDATE";
            case PS_NT_UPSERT_STATEMENT_SEARCHED:
                return "UPSERT";
            default:
                return nullptr;
        }
    }

    // The fragment types that print exactly as statements.
    bool IsStatementFragment(PSNonTerminalType in_type)
    {
        switch (in_type)
        {
            case PS_NT_CREATE_TABLE_STATEMENT:
            case PS_NT_PROCEDURE_CALL:
            case PS_NT_SELECT_STATEMENT:
            case PS_NT_TOP_LEVEL_SELECT_STATEMENT:
            case PS_NT_QUERY_SPEC_WITH_WITH_CLAUSE:
                return true;
            case PS_NT_RETURN_ESCAPE:
                // Reaches the visitor, which has no entry for it.
                return false;
            // A refused kind counts as a statement too: a DELETE fragment goes to
            // GenerateSqlStatement and gets the error naming DELETE instead of reaching the
            // visitor.
            default:
                return nullptr != RefusedStatementName(in_type);
        }
    }

    void CheckStackHeadroom()
    {
        // Throws while there is still stack to unwind on. The reserve is 128 * 1024 = 131072: with
        // 131071 left it throws, with exactly 131072 it goes on.
        if (SEStackLeft() < PS_SQL_GENERATION_STACK_RESERVE)
        {
            SE_THROW_INVALID_OPR("GenerateSqlFragment");
        }
    }
}

// The visitor is made before m_first and m_trailingLimit are set, so its constructor may keep the
// reference but must not render through it.
PSSql92Generator::PSSql92Generator(bool in_first, bool in_trailingLimit)
    : m_root(nullptr),
      m_visitor(new PSParseTreeSqlVisitor(*this)),
      m_first(in_first),
      m_trailingLimit(in_trailingLimit)
{
}

// Defaulted here, where the visitor's header is included: deleting it through the AutoPtr needs
// the complete type.
PSSql92Generator::~PSSql92Generator() = default;

talvo_wstring PSSql92Generator::GenerateSqlStatement()
{
    if (nullptr == m_root)
    {
        SE_THROW_INVALID_ARG();
    }
    // A null top node is refused by the overload's own check.
    return GenerateSqlStatement(m_root->GetRootNode());
}

void PSSql92Generator::SetRootNode(PSRootParseNode* in_root)
{
    TALVO_ASSERT(in_root);
    m_root = in_root;
}

talvo_wstring PSSql92Generator::GenerateSqlFragment(PSParseNode* in_node)
{
    if (nullptr == in_node)
    {
        SE_THROW_INVALID_ARG();
    }
    // Asking a terminal other than a flag for its type is the node's own refusal.
    const PSNonTerminalType type = in_node->GetNonTerminalType();
    // A flag answers the type question too, so the node must also be a PS_DT_PARENT before it is
    // taken for a statement.
    if ((PS_DT_PARENT == in_node->GetDataType()) && IsStatementFragment(type))
    {
        return GenerateSqlStatement(in_node);
    }
    if (IsNonTerminal(in_node, PS_NT_SORTED_SELECT_STATEMENT))
    {
        // This route passes neither Render nor GenerateSqlStatement, so it makes their stack check
        // itself.
        CheckStackHeadroom();
        return GenerateSortedSelect(in_node);
    }
    return Render(in_node);
}

talvo_wstring PSSql92Generator::GenerateSqlStatement(PSParseNode* in_node)
{
    if (nullptr == in_node)
    {
        SE_THROW_INVALID_ARG();
    }
    CheckStackHeadroom();
    const PSNonTerminalType type = in_node->GetNonTerminalType();
    if (PS_DT_PARENT == in_node->GetDataType())
    {
        switch (type)
        {
            case PS_NT_SELECT_STATEMENT:
                // The limit is appended only in this case; for the other types the operation's
                // text is returned unchanged.
                return GenerateSelectStmt(in_node) + TrailingLimit(in_node);
            case PS_NT_TOP_LEVEL_SELECT_STATEMENT:
                return GenerateTopLevelSelect(in_node);
            case PS_NT_QUERY_SPEC_WITH_WITH_CLAUSE:
                return GenerateQuerySpecificationWithWithClause(in_node);
            case PS_NT_UNION:
                return GenerateUnion(in_node);
            case PS_NT_UNION_ALL:
                return GenerateUnionAll(in_node);
            case PS_NT_EXCEPT:
                return GenerateExcept(in_node);
            case PS_NT_EXCEPT_ALL:
                return GenerateExceptAll(in_node);
            case PS_NT_INTERSECT:
                return GenerateIntersect(in_node);
            case PS_NT_INTERSECT_ALL:
                return GenerateIntersectAll(in_node);
            case PS_NT_CREATE_TABLE_STATEMENT:
                return GenerateCreateTable(in_node);
            case PS_NT_PROCEDURE_CALL:
                return GenerateProcedureCall(in_node);
            default:
                // Kinds known by name get an error that names them; another type, such as
                // PS_NT_SELECT_LIST, falls through to the general error at the end.
                if (const char* refused = RefusedStatementName(type))
                {
                    SEThrowNotSupported(refused);
                }
                break;
        }
    }
    SE_THROW_INVALID_OPR("GenerateSqlStatement");
}

void PSSql92Generator::AddWord(talvo_wstring& io_text, const talvo_wstring& in_word)
{
    if (!in_word.IsNull())
    {
        io_text += in_word;
    }
}

void PSSql92Generator::AddWordWithSpace(talvo_wstring& io_text, const talvo_wstring& in_word)
{
    // The blank depends on the word, so a null one leaves no double blank behind. An empty word
    // that is not null still adds its blank.
    if (!in_word.IsNull())
    {
        io_text += in_word;
        io_text += PS_SPACE_STR();
    }
}

void PSSql92Generator::AddWordWithComma(talvo_wstring& io_text, const talvo_wstring& in_word)
{
    if (!in_word.IsNull())
    {
        io_text += in_word;
        io_text += PS_COMMA_STR();
        io_text += PS_SPACE_STR();
    }
}

void PSSql92Generator::AddWordWithPeriod(talvo_wstring& io_text, const talvo_wstring& in_word)
{
    if (!in_word.IsNull())
    {
        io_text += in_word;
        io_text += PS_PERIOD_STR();
    }
}

talvo_wstring PSSql92Generator::Render(PSParseNode* in_child)
{
    if (nullptr == in_child)
    {
        SE_THROW_INVALID_ARG();
    }
    CheckStackHeadroom();
    // Children rendered during this call leave their text in the same visitor until the node's own
    // text replaces it. The copy is taken at once, before the next Render overwrites it.
    in_child->AcceptVisitor(*m_visitor);
    return m_visitor->GetString();
}

talvo_wstring PSSql92Generator::ProcessList(PSParseNode* in_list)
{
    if (nullptr == in_list)
    {
        SE_THROW_INVALID_ARG();
    }
    bool isList = false;
    // Only a parent node is asked for its type, so a terminal ends in the invalid-argument error
    // below and not in the node's own refusal.
    if (PS_DT_PARENT == in_list->GetDataType())
    {
        switch (in_list->GetNonTerminalType())
        {
            case PS_NT_COALESCE_LIST:
            case PS_NT_COLUMN_DEFINITION_LIST:
            case PS_NT_COLUMN_NAME_LIST:
            case PS_NT_DATA_TYPE_ATTRIBUTE_LIST:
            case PS_NT_GROUPBY_EXPRESSION_LIST:
            case PS_NT_PARAMETER_LIST:
            case PS_NT_ROW_VALUE_LIST:
            case PS_NT_SELECT_LIST:
            case PS_NT_SORT_SPECIFICATION_LIST:
            case PS_NT_TABLE_CONSTRAINT_DEFINITION_LIST:
            case PS_NT_VALUE_LIST:
            case PS_NT_WITH_CLAUSE_LIST:
                isList = true;
                break;
            default:
                break;
        }
    }
    if (!isList)
    {
        SE_THROW_INVALID_ARG();
    }
    talvo_wstring text;
    const size_t count = in_list->GetChildCount();
    // The comma goes after each item but the last: A, B and C give "A, B, C", and a single item
    // gives just itself.
    for (size_t i = 0; i < count; ++i)
    {
        const talvo_wstring item = Render(in_list->GetChild(i));
        if (i + 1 < count)
        {
            AddWordWithComma(text, item);
        }
        else
        {
            AddWord(text, item);
        }
    }
    return text;
}

talvo_wstring PSSql92Generator::ProcessBinary(PSParseNode* in_node, const talvo_wstring& in_operator)
{
    // Null is tested first, as the count is read through the pointer. Exactly two children are
    // accepted, so three operands have to come as nested pairs.
    if ((nullptr == in_node) || (2 != in_node->GetChildCount()))
    {
        SE_THROW_INVALID_ARG();
    }
    talvo_wstring text;
    // Operands 1 and 2 with + grow the text as "1 ", "1 + ", "1 + 2". No parentheses are added
    // here; a caller that needs them adds them.
    AddWordWithSpace(text, Render(in_node->GetChild(0)));
    AddWordWithSpace(text, in_operator);
    AddWord(text, Render(in_node->GetChild(1)));
    return text;
}

talvo_wstring PSSql92Generator::ProcessUnary(PSParseNode* in_node, const talvo_wstring& in_operator)
{
    if ((nullptr == in_node) || (1 != in_node->GetChildCount()))
    {
        SE_THROW_INVALID_ARG();
    }
    talvo_wstring text;
    // The blank after the operator matters: - over the operand text -5 gives "- -5", while "--5"
    // would start a comment.
    AddWordWithSpace(text, in_operator);
    AddWord(text, Render(in_node->GetChild(0)));
    return text;
}
}
}
