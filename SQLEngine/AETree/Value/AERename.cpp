/*
 * Answers column queries for an aliased value from two sources: the alias, kept in the node's own
 * m_colMetadata, and the operand for the rest. Renamed finds the operand that answers, past any
 * nested renames. GetColumnMetadata refreshes the node's copy from it on each call and
 * OwnColumnMetadata passes that copy on, while the type, nullability and similar getters ask the
 * operand directly.
 */
#include "SQLEngine/AETree/Value/AERename.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

namespace
{
    // The name is checked before the operand is taken, so a refused rename leaves no parent link
    // on the operand.
    Support::SharedPtr<AEValueExpr> NamedOperand(Support::SharedPtr<AEValueExpr> in_operand, const talvo_wstring& in_name)
    {
        if (in_name.IsNull() || (0 == in_name.GetLength()))
        {
            SE_THROW_INVALID_ARG();
        }
        return in_operand;
    }
}

AERename::AERename(Support::SharedPtr<AEValueExpr> in_operand, const talvo_wstring& in_name)
    : AEUnaryValueExpr(NamedOperand(std::move(in_operand), in_name))
{
    // Runs once the base is built, since SetName writes through m_colMetadata. Its check cannot
    // fail here, because NamedOperand has already accepted the same name.
    SetName(in_name);
}

AERename::AERename(const AERename& in_other) : AEUnaryValueExpr(in_other) {}

void AERename::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitRename(this);
}

AERename* AERename::Clone() const
{
    return new AERename(*this);
}

talvo_wstring AERename::GetLogString() const
{
    return talvo_wstring(L"AERename: ") + m_colMetadata->m_name;
}

bool AERename::IsEqual(const AENode* in_another) const
{
    // The base comparison must come first: the cast relies on it having refused a node of another
    // type, and && then stops before the cast. Of the column metadata only the name is compared.
    return AENode::IsEqual(in_another) &&
           (m_colMetadata->m_name == static_cast<const AERename*>(in_another)->m_colMetadata->m_name);
}

void AERename::SetName(const talvo_wstring& in_name)
{
    // Checked before the first write, so a refused name leaves the old alias in place.
    if (in_name.IsNull() || (0 == in_name.GetLength()))
    {
        SE_THROW_INVALID_ARG();
    }
    m_colMetadata->m_name = in_name;
    m_colMetadata->m_label = in_name;
    m_colMetadata->m_unnamed = false;
}

const AEValueExpr& AERename::Renamed(const char* in_query) const
{
    const AEValueExpr* node = GetOperand();
    while ((nullptr != node) && (AE_NT_VX_RENAME == node->GetNodeType()))
    {
        node = static_cast<const AERename*>(node)->GetOperand();
    }
    // One check after the loop covers a gap at any depth, be it this node's operand or that of a
    // nested rename.
    if (nullptr == node)
    {
        SE_THROW_INVALID_OPR(in_query);
    }
    return *node;
}

DSI::DSIColumnMetadata* AERename::GetColumnMetadata() const
{
    // Copied on every call, in place, so a pointer handed out earlier stays valid and every
    // answer follows the operand as it is now.
    const DSI::DSIColumnMetadata& source = *Renamed("GetColumnMetadata").GetColumnMetadata();
    // Although the method is const, it writes to the object m_colMetadata points to. A descriptive
    // field added to DSIColumnMetadata must be added to this list as well, or the rename would
    // keep answering with its own value for it.
    DSI::DSIColumnMetadata& own = *m_colMetadata;
    own.m_collation = source.m_collation;
    own.m_baseColumnName = source.m_baseColumnName;
    own.m_baseTableName = source.m_baseTableName;
    own.m_tableName = source.m_tableName;
    own.m_schemaName = source.m_schemaName;
    own.m_catalogName = source.m_catalogName;
    own.m_nullable = source.m_nullable;
    own.m_searchable = source.m_searchable;
    own.m_updatable = source.m_updatable;
    own.m_collatingCoercibility = source.m_collatingCoercibility;
    own.m_autoUnique = source.m_autoUnique;
    own.m_caseSensitive = source.m_caseSensitive;
    own.m_sortable = source.m_sortable;
    // The alias stays in m_name, which nothing above assigns.
    own.m_label = own.m_name;
    // Set rather than copied, because the operand itself may be unnamed.
    own.m_unnamed = false;
    return &own;
}

const DSI::DSIColumnMetadata& AERename::OwnColumnMetadata() const
{
    return *GetColumnMetadata();
}

talvo_int32 AERename::GetSearchable() const
{
    return Renamed("GetSearchable").GetSearchable();
}

bool AERename::IsAutoUnique() const
{
    return Renamed("IsAutoUnique").IsAutoUnique();
}

bool AERename::IsCaseSensitive() const
{
    return Renamed("IsCaseSensitive").IsCaseSensitive();
}

DSI::DSINullable AERename::IsNullable() const
{
    return Renamed("IsNullable").IsNullable();
}

talvo_int32 AERename::GetCollatingCoercibility() const
{
    return Renamed("GetCollatingCoercibility").GetCollatingCoercibility();
}

Support::SharedPtr<DSI::ICollation> AERename::GetCollation() const
{
    return Renamed("GetCollation").GetCollation();
}

Support::SqlTypeMetadata* AERename::GetMetadata() const
{
    // The pointer is the one the operand hands out, not a copy made here.
    return Renamed("GetMetadata").GetMetadata();
}
}
}
