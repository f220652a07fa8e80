#include "SQLEngine/AETree/Relational/AEJoinColumns.h"

#include "SQLEngine/AEBuilder/AEInvalidAetException.h"
#include "SQLEngine/AEBuilder/AEQTableName.h"
#include "SQLEngine/AETree/AEUtils.h"
#include "SQLEngine/AETree/Relational/AEBinaryRelationalExpr.h"
#include "SQLEngine/AETree/Value/AEColumnInfo.h"
#include "Support/Exceptions/NumberCast.h"

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    AERelationalExpr& JoinLeft(const AEBinaryRelationalExpr& in_join)
    {
        AERelationalExpr* left = in_join.GetLeftOperand();
        if (nullptr == left)
        {
            AE_THROW_INVALID_AET();
        }
        return *left;
    }

    AERelationalExpr& JoinRight(const AEBinaryRelationalExpr& in_join)
    {
        AERelationalExpr* right = in_join.GetRightOperand();
        if (nullptr == right)
        {
            AE_THROW_INVALID_AET();
        }
        return *right;
    }
}

AEJoinColumns::AEJoinColumns(const AEBinaryRelationalExpr& in_join)
    : m_count(Support::talvo_number_cast<talvo_uint16>(static_cast<unsigned long>(JoinLeft(in_join).GetColumnCount()) +
                                                       JoinRight(in_join).GetColumnCount()))
{
}

talvo_uint16 AEJoinColumns::GetColumnCount(const AEBinaryRelationalExpr& in_join) const
{
    JoinLeft(in_join);
    JoinRight(in_join);
    return m_count;
}

DSI::IColumn* AEJoinColumns::GetColumn(AEBinaryRelationalExpr& in_join, talvo_uint16 in_column) const
{
    if (in_column >= GetColumnCount(in_join))
    {
        SE_THROW_INVALID_ARG();
    }
    const talvo_uint16 leftCount = JoinLeft(in_join).GetColumnCount();
    if (in_column < leftCount)
    {
        return JoinLeft(in_join).GetColumn(in_column);
    }
    return JoinRight(in_join).GetColumn(static_cast<talvo_uint16>(in_column - leftCount));
}

void AEJoinColumns::SetDataNeeded(AEBinaryRelationalExpr& in_join, talvo_uint16 in_column, bool in_isNeeded)
{
    const talvo_uint16 leftCount = JoinLeft(in_join).GetColumnCount();
    if (in_column < leftCount)
    {
        JoinLeft(in_join).SetDataNeeded(in_column, in_isNeeded);
        return;
    }
    JoinRight(in_join).SetDataNeeded(static_cast<talvo_uint16>(in_column - leftCount), in_isNeeded);
}

bool AEJoinColumns::FindQColumn(AEBinaryRelationalExpr& in_join, const AEQColumnName& in_name,
                                bool in_unquotedCaseSensitive, bool in_quotedCaseSensitive, AEColumnInfo& out_info)
{
    if (0 == in_name.m_column.m_name.GetLength())
    {
        SE_THROW_INVALID_ARG();
    }
    AEColumnInfo leftInfo;
    const bool inLeft =
        JoinLeft(in_join).FindQColumn(in_name, in_unquotedCaseSensitive, in_quotedCaseSensitive, leftInfo);
    AEColumnInfo rightInfo;
    const bool inRight =
        JoinRight(in_join).FindQColumn(in_name, in_unquotedCaseSensitive, in_quotedCaseSensitive, rightInfo);
    if (inLeft && inRight)
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_NON_UNIQUE_COL_REF), {AEUtils::GetQColString(in_name)}));
    }
    if (inLeft || inRight)
    {
        out_info = inLeft ? leftInfo : rightInfo;
    }
    return inLeft || inRight;
}
}
}
