/*
 * Turns an algebra tree into SQL text by sending a visitor over it, and settles when a node is
 * written as its definition and when by its correlation name. Generate initializes the managers,
 * then has the root accept the visitor and takes the finished string from it. Handlers reach child
 * nodes through VisitNode, which uses that same visitor. The naming helpers share the state
 * manager's current clause and the scope manager's view of the current query scope, so their
 * answers for one node change as the walk moves between clauses.
 */
#include "SQLizer/SQLizerBase.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "Fenro/Utils/FenroUtils.h"
#include "SQLEngine/AETree/AENode.h"
#include "SQLEngine/AETree/Value/AERename.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Parser/PSSqlSyntax.h"
#include "SQLizer/SQLizerAETreeAnalyzer.h"
#include "SQLizer/SQLizerAETreeVisitor.h"
#include "SQLizer/SQLizerNameManager.h"
#include "SQLizer/SQLizerPropertyManager.h"
#include "SQLizer/SQLizerQueryScopeManager.h"
#include "SQLizer/SQLizerStateManager.h"

using namespace Talvo::SQLEngine;

namespace Talvo
{
namespace SQLizer
{
namespace
{
    bool IsSelectListState(SQLizerState in_state)
    {
        return (SQLIZER_STATE_SELECT_LIST == in_state) || (SQLIZER_STATE_SYNTHETIC_SELECT_LIST == in_state);
    }

    /// The current state, or the query-scope state once the root scope has left the stack.
    SQLizerState CurrentState(const SQLizerStateManager& in_states)
    {
        return (0 == in_states.GetDepth()) ? SQLIZER_STATE_QUERY_SCOPE : in_states.GetCurrentState();
    }

    bool IsPlainIdentifier(const std::string& in_name)
    {
        if (in_name.empty())
        {
            return false;
        }
        // The name is judged byte by byte: "_a1" is plain, while "1a" fails on its leading digit
        // and any UTF-8 multibyte character fails on its first byte.
        for (size_t i = 0; i < in_name.size(); ++i)
        {
            const char c = in_name[i];
            const bool isLetter = ((c >= 'A') && (c <= 'Z')) || ((c >= 'a') && (c <= 'z')) || ('_' == c);
            const bool isDigit = (c >= '0') && (c <= '9');
            if (!isLetter && ((0 == i) || !isDigit))
            {
                return false;
            }
        }
        return true;
    }
}

struct SQLizerBase::Parts
{
    Parts(SQLizerBase* in_generator, AENode* in_root, SQLizerAETreeAnalyzer* in_analyzer)
        : m_scopes(in_root, &m_states, in_analyzer),
          m_properties(&m_scopes),
          m_names(&m_states, &m_scopes, &m_properties),
          m_visitor(in_generator, &m_scopes, &m_properties)
    {
        // The scope and name managers need each other. The name manager is constructed later, so
        // the scope manager gets its pointer here instead of in its constructor.
        m_scopes.SetNameManager(&m_names);
    }

    // Members are constructed in declaration order, and each constructor takes the addresses of
    // earlier ones, so keep this order.
    SQLizerStateManager m_states;
    SQLizerQueryScopeManager m_scopes;
    SQLizerPropertyManager m_properties;
    SQLizerNameManager m_names;
    SQLizerAETreeVisitor m_visitor;
};

// Defined here, where Parts is complete; the header only declares it, and deleting needs the full
// type.
void SQLizerBase::PartsDeleter::operator()(Parts* in_parts) const
{
    delete in_parts;
}

SQLizerBase::SQLizerBase(DSIExtSqlDataEngine* in_engine, AENode* in_root,
                         Support::AutoPtr<SQLizerAETreeAnalyzer> in_analyzer, Support::ILogger* in_logger,
                         const Fenro::FenroSettings& in_settings, const std::string& in_currentCatalog)
    : m_parts(new Parts(this, in_root, in_analyzer.Get())),
      m_states(&m_parts->m_states),
      m_scopes(&m_parts->m_scopes),
      m_properties(&m_parts->m_properties),
      m_names(&m_parts->m_names),
      m_visitor(&m_parts->m_visitor),
      m_currentCatalog(in_currentCatalog),
      m_root(in_root),
      m_engine(in_engine),
      m_logger(in_logger),
      m_settings(in_settings),
      m_isQualifyDefaultSchema(true)
{
    // Throwing from the constructor body still destroys the members already built, so the parts
    // allocated above are released.
    if (in_analyzer.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    // Detach gives up the pointer, leaving m_analyzer as the single owner.
    m_analyzer.reset(in_analyzer.Detach());
    m_analyzer->SetPropertyManager(m_properties);
    m_analyzer->SetQueryScopeManager(m_scopes);
}

// Defaulted here because destroying m_analyzer needs the complete analyzer type, which the header
// only forward-declares.
SQLizerBase::~SQLizerBase() = default;

void SQLizerBase::Generate(std::string& out_text)
{
    if (nullptr == m_root)
    {
        SE_THROW_INVALID_ARG();
    }
    m_names->Initialize();
    m_scopes->Initialize();
    m_states->Initialize();
    m_visitor->ClearPreparedTexts();
    m_root->AcceptVisitor(*m_visitor);
    // Assigned only after the whole walk, so an exception from a handler leaves the caller's text
    // as it was.
    out_text = m_visitor->TakeQueryString();
}

// The result belongs to the visitor. Copy or append it before visiting another node, since the
// next visit can change it.
const std::string& SQLizerBase::VisitNode(AENode* in_node)
{
    in_node->AcceptVisitor(*m_visitor);
    return m_visitor->GetQueryString();
}

void SQLizerBase::DefaultHandle(AENode*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::DefaultHandle");
}

bool SQLizerBase::GenerateCorrName(AENode* in_node, std::string& out_name)
{
    if (!m_names->CanHaveCorrName(in_node))
    {
        return false;
    }
    const SQLizerState state = CurrentState(*m_states);
    // A select list defines this column, so its expression has to be written; the name alone would
    // refer to something not yet defined.
    if (IsSelectListState(state) && m_scopes->IsCurrentQueryScopeDerivedColumn(in_node))
    {
        return false;
    }
    // Likewise, the FROM clause introduces the table reference and must write it in full.
    if ((SQLIZER_STATE_TABLE_REFERENCE_LIST == state) && m_scopes->IsTableReference(in_node) &&
        m_scopes->IsInCurrentQueryScope(in_node))
    {
        return false;
    }
    if (SQLIZER_STATE_GROUP_BY_LIST == state)
    {
        return false;
    }
    if ((SQLIZER_STATE_ORDER_BY_LIST != state) && m_analyzer->IsReferencedJoinTableColumnInSytheticSubQuery(in_node))
    {
        return false;
    }
    // Works on a local copy, so out_name changes only when the result is true.
    std::string name;
    if (!m_names->GetCurrentlyVisibleCorrName(in_node, name))
    {
        return false;
    }
    QuoteDerivedColumnName(in_node, name);
    out_name = name;
    return true;
}

bool SQLizerBase::IsGeneratingDerivedColumn(AENode* in_node)
{
    return IsSelectListState(CurrentState(*m_states)) && m_scopes->IsCurrentQueryScopeDerivedColumn(in_node);
}

bool SQLizerBase::IsGeneratingTableReference(AENode* in_node)
{
    return m_scopes->IsTableReference(in_node) && m_scopes->IsInCurrentQueryScope(in_node) &&
           (SQLIZER_STATE_TABLE_REFERENCE_LIST == CurrentState(*m_states));
}

void SQLizerBase::GenerateDerivedColumnAlias(AENode* in_node, std::string& out_text)
{
    const bool isRename = (AE_NT_VX_RENAME == in_node->GetNodeType());
    const bool isProjected = SQLizerQueryScopeManager::IsSelectListItem(in_node);
    std::string name;
    const bool isFound = m_names->GetCurrentScopeCorrName(in_node, name);
    // A found name is used in a synthetic select list, for a rename or for a select list item.
    // Failing that, a rename falls back to its own column name and any other node gets no alias.
    if (!(isFound && ((SQLIZER_STATE_SYNTHETIC_SELECT_LIST == CurrentState(*m_states)) || isRename || isProjected)))
    {
        if (!isRename)
        {
            return;
        }
        // The application's name: quoted whatever it holds, unlike the generated names.
        const DSI::DSIColumnMetadata* metadata = static_cast<AERename*>(in_node)->GetColumnMetadata();
        name = (nullptr == metadata) ? std::string() : SQLizerText(metadata->m_name);
        QuoteIdentifier(name);
    }
    else
    {
        QuoteDerivedColumnName(in_node, name);
    }
    out_text.append(" ").append(SQLizerSyntax<PS_AS_STR>()).append(" ").append(name);
}

void SQLizerBase::QuoteDerivedColumnName(AENode* in_node, std::string& io_name)
{
    // The application's names are quoted as names of the catalog are: they may be keywords.
    if (m_names->IsCurrentScopeApplicationColumnName(in_node))
    {
        QuoteIdentifier(io_name);
        return;
    }
    QuoteCorrIdentifier(io_name);
}

void SQLizerBase::GenerateTableReferenceCorrName(AENode* in_node, std::string& out_text)
{
    std::string name;
    if (!m_names->GetCurrentScopeCorrName(in_node, name))
    {
        return;
    }
    QuoteCorrIdentifier(name);
    out_text += "  ";
    const AENodeType type = in_node->GetNodeType();
    // Tables and subqueries have separate properties for the keyword, and other node types never
    // get it. A table named T1 yields "  AS T1" with its property applied, otherwise "  T1".
    if (((AE_NT_RX_TABLE == type) && m_properties->IsPropertyApplied(SQLIZER_PROP_AS_BEFORE_TABLE_CORR_NAME)) ||
        ((AE_NT_RX_SUBQUERY == type) && m_properties->IsPropertyApplied(SQLIZER_PROP_AS_BEFORE_SUBQUERY_CORR_NAME)))
    {
        out_text += SQLizerSyntax<PS_AS_STR>() + " ";
    }
    out_text += name;
}

void SQLizerBase::SurroundWithParen(std::string& io_text)
{
    io_text.insert(0, 1, '(');
    io_text += ')';
}

void SQLizerBase::AddSpaceAfter(std::string& io_text)
{
    io_text += ' ';
}

void SQLizerBase::BackQuoteUnlessPlain(std::string& io_name)
{
    if (IsPlainIdentifier(io_name))
    {
        return;
    }
    // For example, a b becomes `a b`, while a_b has already returned unchanged.
    std::string quoted;
    Fenro::FenroUtils::EscapeBackQuotesAndSurroundWithBackQuotes(io_name, quoted);
    io_name = quoted;
}
}
}
